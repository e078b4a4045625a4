// Part of a sprite by percentage: a pie sector that grows clockwise from
// twelve o'clock around a midpoint (radial), or a rectangle that grows from a
// midpoint along one or both axes (bar). Loading bars, cooldown sweeps and
// countdowns are made of it.
//
// The timer does not show the sprite as a child: it borrows the sprite's
// texture, rectangle, colour and blend function and draws its own geometry
// (a fan or a bar) in its own space as quads through one quad command, so
// the renderer batches it with the sprites around it. Any change of type,
// sprite, midpoint or rate is rebuilt before the next draw, so the order in
// which they are set does not matter.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/base/Colors.h"
#include "engine/math/Vec2.h"
#include "engine/renderer/QuadCommand.h"
#include "engine/renderer/TexturedVertex.h"

namespace engine {

class Sprite;

class ProgressTimer : public Node {
public:
    enum class Type : std::int32_t { RADIAL = 0, BAR = 1 };

    // One vertex of the timer's geometry, in the timer's own space.
    struct Vertex {
        Vec2 position;
        Color4B color;
        Tex2F texCoords;
    };

    // Autoreleased; the sprite may be null (nothing is drawn then).
    static ProgressTimer* create(Sprite* sprite);

    ~ProgressTimer() override;

    virtual bool initWithSprite(Sprite* sprite);

    // Clamped to 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return _percentage; }
    void setType(Type type);
    Type getType() const { return _type; }
    // Null clears the sprite; the content size follows the sprite's.
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return _sprite; }
    // Fractions of the sprite's rectangle, each clamped to 0..1.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return _midpoint; }
    // Per axis, how much the bar grows with the percentage (0: always full).
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return _barChangeRate; }

    // The geometry as the next draw shows it (rebuilt first if needed): a
    // fan around the first vertex (radial), or a strip (bar).
    const std::vector<Vertex>& getVertices();

    // Colour and opacity are the sprite's.
    void setColor(const Color3B& color) override;
    const Color3B& getColor() const override;
    void setOpacity(std::uint8_t opacity) override;
    std::uint8_t getOpacity() const override;

    void draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) override;

protected:
    ProgressTimer() = default;

    void updateColor() override;

private:
    void updateProgress();
    void updateRadial();
    void updateBar();
    // A fraction point of the sprite's rectangle as a vertex.
    Vertex vertexAt(const Vec2& fraction) const;
    // The fan or strip as the quads the renderer draws; their number.
    std::int64_t buildQuads();

    Type _type = Type::RADIAL;
    Vec2 _midpoint;
    Vec2 _barChangeRate;
    float _percentage = 0.0f;
    Sprite* _sprite = nullptr;  // retained
    // Room for the largest fan, reserved once.
    std::vector<Vertex> _vertexData;
    bool _geometryDirty = true;
    // A fan of 7 vertices is five triangles: three quads, one half empty.
    TexturedQuad _quads[3];
    QuadCommand _quadCommand;
};

}  // namespace engine
