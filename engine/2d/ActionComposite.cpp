/*
 * Implements the composite actions. Sequence and Spawn each hold exactly two children, and longer
 * lists are folded into nested pairs. Spawn pads its shorter child with a delay so both children
 * share one duration. Repeat maps its progress onto passes of its inner action and restarts the
 * inner action at each pass boundary. RepeatForever drives its inner action by frame time in step
 * and restarts it each time it finishes. Each composite retains its children and releases them in
 * its destructor; clone and reverse rebuild the composite from cloned or reversed children.
 */
#include "engine/2d/ActionComposite.h"

#include <cmath>

#include "engine/2d/ActionInstant.h"
#include "engine/2d/internal/Autoreleased.h"

namespace engine {

namespace {

// An instant child is recognised by its dynamic type, not by a zero duration.
bool isInstant(const FiniteTimeAction* action) {
    return dynamic_cast<const ActionInstant*>(action) != nullptr;
}

// The left fold of a list through a two-child constructor; a single action is
// paired with an ExtraAction.
template <class Composite>
Composite* fold(const std::vector<FiniteTimeAction*>& actions) {
    if (actions.empty()) return nullptr;
    if (actions.size() == 1) return Composite::createWithTwoActions(actions[0], ExtraAction::create());
    // For example, [a, b, c] becomes Composite(Composite(a, b), c); a null result from one step
    // makes every later step null.
    Composite* result = Composite::createWithTwoActions(actions[0], actions[1]);
    for (std::size_t i = 2; i < actions.size(); ++i)
        result = Composite::createWithTwoActions(result, actions[i]);
    return result;
}

}  // namespace

// Sequence -------------------------------------------------------------------

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    // Any null child makes the result null.
    if (!first || !second) return nullptr;
    auto* sequence = new Sequence();
    sequence->initWithDuration(first->getDuration() + second->getDuration());
    first->retain();
    second->retain();
    sequence->_actions[0] = first;
    sequence->_actions[1] = second;
    return autoreleased(sequence);
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return fold<Sequence>(actions);
}

Sequence* Sequence::createFromList(std::initializer_list<FiniteTimeAction*> list) {
    std::vector<FiniteTimeAction*> actions;
    for (FiniteTimeAction* action : list) {
        // The list is read only up to its first null entry; any entries after it are ignored.
        if (!action) break;
        actions.push_back(action);
    }
    return create(actions);
}

Sequence::~Sequence() {
    for (FiniteTimeAction* action : _actions)
        if (action) action->release();
}

Sequence* Sequence::clone() const {
    return createWithTwoActions(_actions[0]->clone(), _actions[1]->clone());
}

Sequence* Sequence::reverse() const {
    return createWithTwoActions(_actions[1]->reverse(), _actions[0]->reverse());
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The split is the fraction of the whole at which the second child begins; for example,
    // children of 1 s and 3 s give 0.25.
    _split = _actions[0]->getDuration() / _duration;
    // -1 marks that no child has run since this start.
    _last = -1;
}

void Sequence::stop() {
    if (_last != -1) _actions[_last]->stop();
    ActionInterval::stop();
}

void Sequence::update(float t) {
    int found;
    float progress;
    if (t < _split) {
        found = 0;
        // For example, with a split of 0.25, t = 0.1 gives 0.4 of the first child; a first child
        // of zero length counts as finished at once.
        progress = _split != 0.0f ? t / _split : 1.0f;
    } else {
        found = 1;
        // For example, t = 0.625 gives (0.625 - 0.25) / 0.75 = 0.5 of the second child.
        progress = _split == 1.0f ? 1.0f : (t - _split) / (1.0f - _split);
    }
    if (found == 1) {
        if (_last == -1) {
            // The first step already lay beyond the first child: it still runs,
            // whole, before the second starts.
            _actions[0]->startWithTarget(_target);
            _actions[0]->update(1.0f);
            _actions[0]->stop();
        } else if (_last == 0) {
            _actions[0]->update(1.0f);
            _actions[0]->stop();
        }
    } else if (_last == 1) {
        // When progress moves back across the split, the second child is rewound to 0 and stopped
        // before the first child resumes.
        _actions[1]->update(0.0f);
        _actions[1]->stop();
    }
    // A finished instant child is not run again.
    if (found == _last && _actions[found]->isDone()) return;
    // A child is started only when the running child changes, so it keeps its start state while
    // progress stays inside it.
    if (found != _last) _actions[found]->startWithTarget(_target);
    _actions[found]->update(progress);
    _last = found;
}

// Spawn ----------------------------------------------------------------------

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    if (!one || !two) return nullptr;
    const float d1 = one->getDuration();
    const float d2 = two->getDuration();
    auto* spawn = new Spawn();
    spawn->initWithDuration(d1 >= d2 ? d1 : d2);
    if (d1 > d2) {
        // For example, children of 2 s and 0.5 s make a 2 s spawn, and the second child becomes a
        // Sequence of itself and a 1.5 s delay.
        two = Sequence::createWithTwoActions(two, DelayTime::create(d1 - d2));
    } else if (d1 < d2) {
        one = Sequence::createWithTwoActions(one, DelayTime::create(d2 - d1));
    }
    one->retain();
    two->retain();
    spawn->_one = one;
    spawn->_two = two;
    // This is checked after padding, so a padded instant child is now a sequence and is not
    // treated as instant.
    spawn->_oneIsInstant = isInstant(one);
    spawn->_twoIsInstant = isInstant(two);
    return autoreleased(spawn);
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return fold<Spawn>(actions);
}

Spawn::~Spawn() {
    if (_one) _one->release();
    if (_two) _two->release();
}

Spawn* Spawn::clone() const {
    return createWithTwoActions(_one->clone(), _two->clone());
}

Spawn* Spawn::reverse() const {
    return createWithTwoActions(_one->reverse(), _two->reverse());
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _one->startWithTarget(target);
    _two->startWithTarget(target);
    _instantsRun = false;
}

void Spawn::stop() {
    _one->stop();
    _two->stop();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    // An instant child without a filler delay would run at every step; it
    // runs once, at the first.
    if (!_oneIsInstant || !_instantsRun) _one->update(t);
    if (!_twoIsInstant || !_instantsRun) _two->update(t);
    // This is reset by each start, so instant children run again on a restart.
    _instantsRun = true;
}

// Repeat ---------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* inner, std::uint32_t times) {
    if (!inner) return nullptr;
    auto* repeat = new Repeat();
    // For example, an inner action of 0.5 s repeated 4 times gives 2 s.
    repeat->initWithDuration(inner->getDuration() * static_cast<float>(times));
    repeat->_times = times;
    repeat->_innerIsInstant = isInstant(inner);
    inner->retain();
    repeat->_inner = inner;
    return autoreleased(repeat);
}

Repeat::~Repeat() {
    if (_inner) _inner->release();
}

Repeat* Repeat::clone() const {
    return create(_inner->clone(), _times);
}

Repeat* Repeat::reverse() const {
    return create(_inner->reverse(), _times);
}

bool Repeat::isDone() const {
    // Only the count of finished passes decides this; progress alone does not finish the repeat.
    return _total == _times;
}

void Repeat::startWithTarget(Node* target) {
    _total = 0;
    // The first boundary is the fraction of the whole that one pass covers; for example, 4 passes
    // give 0.25.
    _nextBoundary = _inner->getDuration() / _duration;
    _innerFinished = false;
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void Repeat::stop() {
    _inner->stop();
    ActionInterval::stop();
}

void Repeat::update(float t) {
    const float times = static_cast<float>(_times);
    if (t < _nextBoundary) {
        // For example, with 4 passes, t = 0.6 below a boundary of 0.75 gives 2.4, which fmod
        // reduces to 0.4.
        _inner->update(std::fmod(t * times, 1.0f));
        return;
    }
    const float pass = _inner->getDuration() / _duration;
    // Each boundary crossed ends a pass: the inner action is finished at 1, stopped, counted and
    // restarted, and the boundary moves one pass on; a long step can cross several boundaries.
    while (t > _nextBoundary && _total < _times) {
        _inner->update(1.0f);
        ++_total;
        _inner->stop();
        // Rounding can put the last boundary just below 1; a restart there
        // would make a relative action run one pass too many.
        if (_total == _times) {
            _innerFinished = true;
            break;
        }
        _inner->startWithTarget(_target);
        _nextBoundary = pass * static_cast<float>(_total + 1);
    }
    // Reaching t = 1 counts the final pass even when t did not get past the last boundary.
    if (t >= 1.0f && _total < _times) ++_total;
    // After the boundary handling, an instant inner action gets no further update.
    if (_innerIsInstant) return;
    if (_total == _times) {
        if (!_innerFinished) {
            _inner->update(1.0f);
            _inner->stop();
            _innerFinished = true;
        }
    } else {
        // The inner action receives t minus the point where the current pass began.
        _inner->update(t - (_nextBoundary - pass));
    }
}

// RepeatForever --------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* inner) {
    if (!inner) return nullptr;
    auto* forever = new RepeatForever();
    inner->retain();
    forever->_inner = inner;
    return autoreleased(forever);
}

RepeatForever::~RepeatForever() {
    if (_inner) _inner->release();
}

RepeatForever* RepeatForever::clone() const {
    return create(_inner->clone());
}

RepeatForever* RepeatForever::reverse() const {
    return create(_inner->reverse());
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    _inner->step(dt);
    if (!_inner->isDone()) return;
    const float duration = _inner->getDuration();
    // The overshoot is the time elapsed past the inner action's duration; when it is longer than
    // one duration it is wrapped, so a duration of 1 s with 3.4 s elapsed gives 2.4, then 0.4.
    float overshoot = _inner->getElapsed() - duration;
    if (overshoot > duration) overshoot = std::fmod(overshoot, duration);
    _inner->startWithTarget(_target);
    _inner->step(0.0f);
    // Stepping by the overshoot after the restart carries the leftover frame time into the new
    // pass.
    _inner->step(overshoot);
}

// Progress comes only from step, so update does nothing.
void RepeatForever::update(float) {}

}  // namespace engine
