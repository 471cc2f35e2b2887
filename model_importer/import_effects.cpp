// The DXF and IGES imports: one design, told apart only by these names and their options.
#include "import_kit.h"

const ImportEffect kDxfImport = {"DXF_FILE", "No DXF input file given", "dxf2soft", "DXFconv.log", buildDxfOptions};
const ImportEffect kIgesImport = {"IGES_FILE", "No IGES input file given", "iges2soft", "IGESconv.log",
                                  buildIgesOptions};

extern "C" ZR_EXPORT HostStatus setupDI(CustomContext context) { return importSetup(context); }
extern "C" ZR_EXPORT HostStatus initDI(CustomContext context) { return importInit(context, &kDxfImport); }
extern "C" ZR_EXPORT HostStatus cleanupDI(CustomContext context) { return importCleanup(context); }

extern "C" ZR_EXPORT HostStatus setupII(CustomContext context) { return importSetup(context); }
extern "C" ZR_EXPORT HostStatus initII(CustomContext context) { return importInit(context, &kIgesImport); }
extern "C" ZR_EXPORT HostStatus cleanupII(CustomContext context) { return importCleanup(context); }
