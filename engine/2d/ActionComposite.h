// Actions built from other actions: one after the other (`Sequence`), side by
// side (`Spawn`), a counted number of times (`Repeat`) and for ever
// (`RepeatForever`).
//
// Sequences and spawns hold exactly two children; longer lists fold to the
// left, so a, b, c becomes Sequence(Sequence(a, b), c). A composite starts,
// updates and stops its children itself; the action manager sees only the
// composite. A clone or reverse of a composite whose child has none is null,
// as is a composite made with a null child.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/2d/ActionInterval.h"

namespace engine {

// The first child runs to its end, then the second. An instant child runs
// once: as the first, at the sequence's first step; as the second, at the
// step in which the first ends.
class Sequence : public ActionInterval {
public:
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    // The actions up to the first null; null when the first is null; a
    // single action is paired with an ExtraAction.
    template <class... More>
    static Sequence* create(FiniteTimeAction* first, More... more) {
        return createFromList({first, static_cast<FiniteTimeAction*>(more)...});
    }
    // Null when the list is empty.
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);

    ~Sequence() override;
    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    Sequence() = default;

private:
    static Sequence* createFromList(std::initializer_list<FiniteTimeAction*> actions);

    FiniteTimeAction* _actions[2] = {};
    // The share of the duration that the first child takes.
    float _split = 0.0f;
    // The child updated last, -1 before any.
    int _last = -1;
};

// Both children run from the same start; the shorter one is followed by a
// delay so that both reach their end together. An instant child runs once, at
// the spawn's first step.
class Spawn : public ActionInterval {
public:
    static Spawn* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    // Null when the list is empty; a single action is paired with an
    // ExtraAction.
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);

    ~Spawn() override;
    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    Spawn() = default;

private:
    FiniteTimeAction* _one = nullptr;
    FiniteTimeAction* _two = nullptr;
    bool _oneIsInstant = false;
    bool _twoIsInstant = false;
    // Set by the first update after a start; instant children run only then.
    bool _instantsRun = false;
};

// Runs the inner action `times` times, each pass from a fresh start, so a
// relative action accumulates. An instant inner action runs all its times at
// the repeat's second step; a count of 0 ends at the first step.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* inner, std::uint32_t times);

    ~Repeat() override;
    Repeat* clone() const override;
    Repeat* reverse() const override;
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    Repeat() = default;

private:
    std::uint32_t _times = 0;
    // Passes completed.
    std::uint32_t _total = 0;
    // The progress at which the current pass ends.
    float _nextBoundary = 0.0f;
    bool _innerIsInstant = false;
    // Set when the last pass ended inside the boundary loop.
    bool _innerFinished = false;
    FiniteTimeAction* _inner = nullptr;
};

// Restarts its inner action whenever it ends, carrying the time that overshot
// the end into the next pass. Never done: it ends when it is removed. It works
// only where it is stepped, by the action manager; nested in another
// composite or an ease it does nothing.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* inner);

    ~RepeatForever() override;
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;

protected:
    RepeatForever() = default;

private:
    ActionInterval* _inner = nullptr;
};

}  // namespace engine
