// Convenience header: every math value type and helper of the engine.
#pragma once

#include "engine/math/AffineTransform.h"
#include "engine/math/Mat4.h"
#include "engine/math/MathUtils.h"
#include "engine/math/Plane.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/math/Vec4.h"
