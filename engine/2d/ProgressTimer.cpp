/*
 * Builds the geometry that shows part of a sprite. Radial timers get a triangle fan around the
 * midpoint, bar timers a four-vertex strip, and both are made of vertexAt points interpolated
 * across the sprite's quad. A percentage change rebuilds at once; other setters only set
 * _geometryDirty, and getVertices and draw rebuild before reading. draw folds the vertices into
 * quads with buildQuads and queues them on one quad command with the sprite's texture and blend
 * function.
 */
#include "engine/2d/ProgressTimer.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "engine/2d/Sprite.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

namespace {

// Midpoint, top middle, four corners, hit point.
constexpr std::size_t kMaxVertices = 7;

// The radial sweep's corners as fraction points: top-right, bottom-right,
// bottom-left, top-left.
constexpr Vec2 kCorners[4] = {Vec2(1, 1), Vec2(1, 0), Vec2(0, 0), Vec2(0, 1)};

Vec2 clampedToUnit(const Vec2& point) {
    return Vec2(std::clamp(point.x, 0.0f, 1.0f), std::clamp(point.y, 0.0f, 1.0f));
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = new ProgressTimer();
    timer->initWithSprite(sprite);
    timer->autorelease();
    return timer;
}

ProgressTimer::~ProgressTimer() {
    if (_sprite) _sprite->release();
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    _vertexData.reserve(kMaxVertices);
    // Runs before the sprite is set. With _percentage already 0 it returns early, so the first
    // geometry comes from the dirty flag.
    setPercentage(0);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _type = Type::RADIAL;
    setMidpoint(Vec2(0.5f, 0.5f));
    setBarChangeRate(Vec2(1, 1));
    setSprite(sprite);
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(
        GLProgramCache::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    _geometryDirty = true;
    return true;
}

void ProgressTimer::setPercentage(float percentage) {
    if (!(percentage == percentage)) return;  // NaN
    percentage = std::clamp(percentage, 0.0f, 100.0f);
    // Clamping comes first, so setting 150 and then 120 rebuilds only once, since both become 100.
    if (percentage == _percentage) return;
    _percentage = percentage;
    updateProgress();
}

void ProgressTimer::setType(Type type) {
    if (type == _type) return;
    _type = type;
    _geometryDirty = true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite == _sprite) return;
    if (sprite) sprite->retain();
    if (_sprite) _sprite->release();
    _sprite = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
    _geometryDirty = true;
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    _midpoint = clampedToUnit(midpoint);
    _geometryDirty = true;
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    _barChangeRate = rate;
    _geometryDirty = true;
}

const std::vector<ProgressTimer::Vertex>& ProgressTimer::getVertices() {
    if (_geometryDirty) updateProgress();
    return _vertexData;
}

void ProgressTimer::setColor(const Color3B& color) {
    if (!_sprite) return;
    _sprite->setColor(color);
    // Copies the sprite's new quad colour into the existing vertices without rebuilding the
    // geometry.
    updateColor();
}

const Color3B& ProgressTimer::getColor() const {
    return _sprite ? _sprite->getColor() : Node::getColor();
}

void ProgressTimer::setOpacity(std::uint8_t opacity) {
    if (!_sprite) return;
    _sprite->setOpacity(opacity);
    updateColor();
}

std::uint8_t ProgressTimer::getOpacity() const {
    return _sprite ? _sprite->getOpacity() : Node::getOpacity();
}

void ProgressTimer::updateColor() {
    if (!_sprite) return;
    const Color4B color = _sprite->getQuad().tl.colors;
    for (Vertex& vertex : _vertexData)
        vertex.color = color;
}

// Linear interpolation between the quad's bottom-left and top-right corners: with bl at (0,0), tr
// at (100,50) and fraction (0.25,1), the position is (25,50).
ProgressTimer::Vertex ProgressTimer::vertexAt(const Vec2& fraction) const {
    const TexturedQuad& quad = _sprite->getQuad();
    const Vec3& min = quad.bl.vertices;
    const Vec3& max = quad.tr.vertices;
    // A rotated frame runs its u along the sprite's height.
    const Vec2 t = _sprite->isTextureRectRotated() ? Vec2(fraction.y, fraction.x) : fraction;
    const Tex2F& tmin = quad.bl.texCoords;
    const Tex2F& tmax = quad.tr.texCoords;
    Vertex vertex;
    vertex.position =
        Vec2(max.x * fraction.x + min.x * (1 - fraction.x), max.y * fraction.y + min.y * (1 - fraction.y));
    vertex.texCoords = {tmax.u * t.x + tmin.u * (1 - t.x), tmax.v * t.y + tmin.v * (1 - t.y)};
    vertex.color = quad.tl.colors;
    return vertex;
}

void ProgressTimer::updateProgress() {
    _geometryDirty = false;
    if (!_sprite) {
        // An empty vertex list is what draw treats as nothing to draw.
        _vertexData.clear();
        return;
    }
    if (_type == Type::RADIAL) {
        updateRadial();
    } else {
        updateBar();
    }
}

void ProgressTimer::updateRadial() {
    const float alpha = _percentage / 100.0f;
    // 2π(1 − alpha) about the midpoint: at 25% the angle is 1.5π, and with midpoint (0.5,0.5) the
    // sweep point lands at (1,0.5), a quarter turn from twelve o'clock.
    const float angle = 6.2831855f * (1 - alpha);
    const Vec2 topMiddle(_midpoint.x, 1);
    const Vec2 sweep = topMiddle.rotateByAngle(_midpoint, angle);

    int edge = 0;
    Vec2 hit = topMiddle;
    // At 100% the search is skipped: all four corners are passed and the fan closes back on
    // topMiddle, giving seven vertices.
    if (alpha == 1) {
        edge = 4;
    } else if (alpha != 0) {
        float minT = std::numeric_limits<float>::max();
        // Five candidate edges: 0 and 4 are the halves of the top side, 1 is right, 2 bottom and 3
        // left. edge ends as the number of corners the sweep has passed.
        for (int i = 0; i <= 4; ++i) {
            Vec2 a = kCorners[i % 4];
            Vec2 b = kCorners[(i + 3) % 4];
            // The top side is split at the top middle: edge 0 is its right
            // half, edge 4 its left half.
            if (i == 0) b = a + (b - a) * (1 - _midpoint.x);
            if (i == 4) a = a + (b - a) * (1 - _midpoint.x);
            float s = 0;
            float t = 0;
            if (!Vec2::isLineIntersect(a, b, _midpoint, sweep, &s, &t)) continue;
            // Only the top halves test s, because they share one line and s tells which half was
            // hit. For the other sides, the smallest non-negative t already picks the side where
            // the ray leaves the square.
            if ((i == 0 || i == 4) && !(s >= 0 && s <= 1)) continue;
            // For midpoint (0.5,0.5) at 25%, the right side gives t 1 and the left gives t −1,
            // which is rejected. The rest are parallel, so edge becomes 1 and hit is (1,0.5).
            if (t >= 0 && t < minT) {
                minT = t;
                edge = i;
            }
        }
        hit = _midpoint + (sweep - _midpoint) * minT;
    }

    // A fan around the midpoint: twelve o'clock, the corners passed, the hit.
    _vertexData.clear();
    _vertexData.push_back(vertexAt(_midpoint));
    _vertexData.push_back(vertexAt(topMiddle));
    // Corners 0 to edge−1 in sweep order: the 25% example pushes only (1,1), giving midpoint,
    // topMiddle, (1,1), (1,0.5).
    for (int i = 0; i < edge; ++i)
        _vertexData.push_back(vertexAt(kCorners[i]));
    _vertexData.push_back(vertexAt(hit));
}

void ProgressTimer::updateBar() {
    const float alpha = _percentage / 100.0f;
    // Half the bar's size per axis: rate 0 gives 0.5 (always full), rate 1 gives alpha/2. Rate
    // (1,0) at 50% gives (0.25,0.5).
    const Vec2 offset = Vec2((1 - _barChangeRate.x) + alpha * _barChangeRate.x,
                             (1 - _barChangeRate.y) + alpha * _barChangeRate.y) *
                        0.5f;
    Vec2 min = _midpoint - offset;
    Vec2 max = _midpoint + offset;
    // Near an edge the bar keeps its length and moves inwards.
    for (auto [lo, hi] : {std::pair{&min.x, &max.x}, std::pair{&min.y, &max.y}}) {
        // Midpoint (0,0.5) gives min.x −0.25, so max.x moves to 0.5 and min.x to 0, and the bar
        // grows from the left edge.
        if (*lo < 0) {
            *hi += -*lo;
            *lo = 0;
        }
        if (*hi > 1) {
            *lo -= *hi - 1;
            *hi = 1;
        }
    }
    _vertexData.clear();
    _vertexData.push_back(vertexAt(Vec2(min.x, max.y)));
    _vertexData.push_back(vertexAt(Vec2(min.x, min.y)));
    _vertexData.push_back(vertexAt(Vec2(max.x, max.y)));
    _vertexData.push_back(vertexAt(Vec2(max.x, min.y)));
}

std::int64_t ProgressTimer::buildQuads() {
    const auto corner = [](const Vertex& vertex) {
        return TexturedVertex{Vec3(vertex.position.x, vertex.position.y, 0), vertex.color, vertex.texCoords};
    };
    const std::vector<Vertex>& v = _vertexData;
    if (_type == Type::BAR) {
        // The strip's order is the quad's: its two triangles are the strip's.
        _quads[0] = {corner(v[0]), corner(v[1]), corner(v[2]), corner(v[3])};
        return 1;
    }
    // A quad's triangles are (tl, bl, tr) and (br, tr, bl): with the midpoint
    // as bl they are two neighbouring triangles of the fan. A last triangle
    // alone gets br = tr, a second triangle of no area that draws nothing.
    std::int64_t count = 0;
    // Takes the fan two triangles at a time. Four vertices give one quad (1,0,2,3); seven give
    // three quads, the last with br equal to tr.
    for (std::size_t i = 1; i + 1 < v.size(); i += 2) {
        const Vertex& far = i + 2 < v.size() ? v[i + 2] : v[i + 1];
        _quads[count++] = {corner(v[i]), corner(v[0]), corner(v[i + 1]), corner(far)};
    }
    return count;
}

void ProgressTimer::draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) {
    if (!renderer || !_sprite) return;
    if (_geometryDirty) updateProgress();
    if (_vertexData.size() < 3) return;
    const std::int64_t count = buildQuads();
    _quadCommand.init(_globalZOrder, _sprite->getTexture()->getName(), getGLProgramState(),
                      _sprite->getBlendFunc(), _quads, count, transform, flags);
    renderer->addCommand(&_quadCommand);
}

}  // namespace engine
