// Matrix building and multiplication, with exactly the arithmetic of the model placement. See
// README: transforms.
#include "content_calls.h"
#include "transform_math.h"

using namespace zrsim;

extern "C" HostStatus SAA_matrixCreateTransformations(const float s[3], const float r[3], const float t[3], Matrix4f matrix)
{
    return hostCall("SAA_matrixCreateTransformations", [&] {
        if (missing(s, r, t) || missing(matrix)) return HostStatus(kBadCount);
        Pose p;
        p.scaling = {s[0], s[1], s[2]};
        p.rotation = {r[0], r[1], r[2]};
        p.translation = {t[0], t[1], t[2]};
        toMatrix4f(compose(p), matrix);
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_matrixCreateYRotation(float degrees, Matrix4f matrix)
{
    return hostCall("SAA_matrixCreateYRotation", [&] {
        if (missing(matrix)) return HostStatus(kBadCount);
        toMatrix4f(rotationY(degrees), matrix);
        return HostStatus(0);
    });
}

// The product may be one of the factors: both are read before it is written.
extern "C" HostStatus SAA_matrixMultiply(const Matrix4f a, const Matrix4f b, Matrix4f product)
{
    return hostCall("SAA_matrixMultiply", [&] {
        if (missing(a, b) || missing(product)) return HostStatus(kBadCount);
        toMatrix4f(multiply(fromMatrix4f(a), fromMatrix4f(b)), product);
        return HostStatus(0);
    });
}
