// Scene files read for the scene calls (scenes.cpp), apart from the current scene. Not for plug-ins.
#ifndef ZR_HOST_SIM_SCENE_FILES_H
#define ZR_HOST_SIM_SCENE_FILES_H

#include "sim.h"

#include <string>

namespace zrsim {

// Reads and checks a whole scene file into a detached scene; the host is not changed. *hostWide
// tells whether the file also names databases or operators.
bool readSceneContent(const std::string& path, Scene* content, bool* hostWide, std::string* error);

// Cleans up the live operators of the scene, as closing it does.
void closeSceneOperators(const Scene& scene);

}  // namespace zrsim

#endif  // ZR_HOST_SIM_SCENE_FILES_H
