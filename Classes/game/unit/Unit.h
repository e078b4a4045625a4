// The base of everything that acts on the battle map: towers, creeps,
// paratroopers, heroes, mines and bombs.
//
// A unit is a node whose look is described by its unit file and driven by
// named event lists. Its behaviour machine decides when it sleeps, aims,
// fires, walks, stops and dies; each state's hook runs the event list
// "on_" + the state's name. Its status effects slow and burn it, its mover
// walks it along a route, and its skills act every frame. The file is read
// through the framework's node loader: root attributes are properties (see
// setProperty), and besides the loader's own sections the unit reads
//
//   <machine_unit>      transitions, params and start state of the machine
//   <effects>           "positive" and "negative" figures (UnitEffects)
//   <mover>             allowed angles and their threshold
//   <extraproperties>   where shot effects sit on the unit
//   <skills>            one element per skill, by tag
//
// A unit holds its targets and its last attacker through owning pointers, so
// two units aiming at each other keep each other alive until one of them
// drops its references (dropUnitReferences); the board does that at a booked
// death and for every unit when the level goes.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Classes/game/UnitEffects.h"
#include "Classes/game/UnitTypes.h"
#include "Classes/game/unit/IndicatorNode.h"
#include "Classes/game/unit/MachineUnit.h"
#include "Classes/game/unit/Mover.h"
#include "Classes/game/unit/UnitSkill.h"
#include "engine/2d/Node.h"
#include "engine/math/Vec2.h"
#include "qk/IntrusivePtr.h"
#include "qk/NodeExt.h"
#include "qk/Observer.h"

namespace engine {

class Unit : public Node, public NodeExt, public MachineUnit {
public:
    // Where the shot effects of fire, ice and electricity sit on the unit.
    class ExtraProperties {
    public:
        // Each attribute of "extraproperties" that is present.
        void load(const pugi::xml_node& element);

        const Vec2& getElectroPos() const { return _electroPos; }
        const std::string& getElectroSize() const { return _electroSize; }
        float getElectroScale() const { return _electroScale; }
        const Vec2& getFirePos() const { return _firePos; }
        float getFireScale() const { return _fireScale; }
        const Vec2& getFreezingPos() const { return _freezingPos; }
        float getFreezingScale() const { return _freezingScale; }

    private:
        Vec2 _electroPos;
        std::string _electroSize;
        float _electroScale = 1.0f;
        Vec2 _firePos;
        float _fireScale = 1.0f;
        Vec2 _freezingPos;
        float _freezingScale = 0.5f;
    };

    // Listeners get the new health and the full health.
    using HealthObservers = ObServer<Unit, std::function<void(float health, float fullHealth)>>;

    QK_CREATE_FUNC(Unit)
    ~Unit() override;

    // The bases' own set-up stays in view beside the file-reading forms.
    using Node::init;
    using NodeExt::init;
    // Reads `dir` + "/" + `file`. A file that cannot be read leaves the
    // defaults (the loader logs it); only the framework's own set-up can fail.
    bool init(const std::string& dir, const std::string& file);
    // As `initFrom`, so that create takes the replaced unit too.
    bool init(const std::string& dir, const std::string& file, Unit* replaced);
    // `init`, then, given a replaced unit (a tower being upgraded), goes on in
    // its state with its state timer and shots left.
    bool initFrom(const std::string& dir, const std::string& file, Unit* replaced);

    UnitEffects& getEffects() { return _effects; }
    const UnitEffects& getEffects() const { return _effects; }
    const ExtraProperties& getExtraProperties() const { return _extraProperties; }
    const std::vector<IntrusivePtr<UnitSkill>>& getSkills() const { return _skills; }
    void removeSkill(UnitSkill* skill);
    Mover& getMover() { return _mover; }
    HealthObservers& getHealthObservers() { return _healthObservers; }

    float getHealth() const { return _health; }
    // Stores the health as given (no clamping), shows the bar only while the
    // unit is hurt but alive, and tells the observers.
    void setHealth(float health);
    // One shot's effect on one target, which must not be null: the target's
    // hit and the shot's look on it, or, for a unit that damages by sector,
    // one application of its area damage (once per target in its list).
    void applyDamageToTarget(const IntrusivePtr<Unit>& target);
    // This unit takes the attacker's hit (the attacker must not be null):
    // its effects, and its damage past armour times `rate`, this unit's
    // damage-taken rate and the attacker's damage-dealt rate. The skills hear
    // of every hit, 0 included; the hit that takes the health from above 0 to
    // 0 or below books the kill with the board, later ones book nothing.
    void applyDamage(Unit* attacker, float rate);
    // The unit's burns for one frame. Burns book no kill.
    void applyDamageDot(float dt);
    // One shot of index 0 at `target` alone with the figures of `effects`;
    // the unit's own targets and effects are back afterwards.
    void shootTarget(Unit* target, const UnitEffects& effects);
    // Faces the first target, when there is one.
    void turnToTarget();
    // A route from where the unit stands: the points from the one nearest to
    // it on. The caller makes the unit walk. At least one point.
    void moveByRoute(const std::vector<Vec2>& route);
    // The board calls it just before it takes the unit off the map, however
    // it goes (sold, replaced, expired, arrived or dead): a unit holding
    // others lets them go here.
    virtual void onLeaveBoard() {}

    // Counts every change of where a unit stands or of its kind, on any unit,
    // so the board can tell whether its index of units by place still holds.
    static std::uint64_t placementRevision() { return s_placementRevision; }
    using Node::setPosition;
    void setPosition(float x, float y) override;

    // One frame: skills, aiming, the machine, effect timers, speed and burns.
    // While a skill is busy only the busy skills run.
    void update(float dt) override;

    // Lets go of every unit this one holds (targets, last attacker), so units
    // aiming at each other can go. Subclasses holding more add theirs.
    virtual void dropUnitReferences();

    virtual bool checkTargetByRadius(Unit*) { return true; }
    // The board's targets for this frame, at most "maxtargets" of them; the
    // machine sees the first (or none).
    virtual void capture_targets(const std::vector<IntrusivePtr<Unit>>& targets);
    virtual void getTargets(std::vector<IntrusivePtr<Unit>>& out) const { out = _targets; }

    using NodeExt::load;
    // The loader's load, then the current state is entered again so its hook
    // runs with the file's event lists in place.
    void load(const pugi::xml_node& element) override;
    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override;
    virtual void loadSkills(const pugi::xml_node& element);
    // The skill its tag names; empty for a tag no kind answers to.
    virtual IntrusivePtr<UnitSkill> createSkill(const pugi::xml_node& element);
    using NodeExt::setProperty;
    bool setProperty(const std::string& name, const std::string& value) override;
    // "push_event:" and an event name: a callback pushing that event (which
    // must exist). Any other description gives an empty callback.
    Callback get_callback_by_description(const std::string& description) override;

    void on_shoot(int index) override;
    void on_sleep() override;
    void on_cocking(float duration) override;
    void on_relaxation(float duration) override;
    void on_readyfire(float delay) override;
    void on_charging(float duration) override;
    void on_waittarget(float duration) override;
    void on_move() override;
    void on_stop() override;
    void on_die() override;
    void on_die_finish() override;
    void on_enter() override;
    void updateMove(float dt) override;

    // The mover's report of a new position: places the node, turns the
    // sprites when the facing changed and sorts the unit in depth.
    virtual void on_rotate(const Vec2& position, const Vec2& direction);
    virtual void onMoveFinished();
    virtual void onDamageReceived(float) {}
    // A skill switching the unit's shield or rage on or off.
    virtual void onSkillActivated(UnitSkill* skill);
    virtual void onSkillDeactivated(UnitSkill* skill);

    virtual float getHealthRate() const { return _healthRate; }
    // Health and full health become the default health times the rate.
    virtual void setHealthRate(float rate);
    virtual std::string getEffectOnShoot() const { return _effectOnShoot; }
    virtual int getCurrentLevel() const { return _currentLevel; }
    virtual void setCurrentLevel(int level) { _currentLevel = level; }
    virtual int getMaxLevel() const { return _maxLevel; }
    // The file the unit was read from.
    const std::string& getFile() const { return _file; }
    virtual void setMaxLevel(int level) { _maxLevel = level; }
    virtual int getUpgradeLevel() const { return _upgradeLevel; }
    virtual void setUpgradeLevel(int level) { _upgradeLevel = level; }
    virtual int getCost() const { return _cost; }
    virtual void setCost(int cost) { _cost = cost; }
    virtual float getRadius() const { return _radius; }
    virtual void setRadius(float radius) { _radius = radius; }
    virtual int getDeathKind() const { return _deathKind; }
    virtual void setDeathKind(int kind) { _deathKind = kind; }
    virtual float getDefaultHealth() const { return _defaultHealth; }
    virtual float getMaxHealth() const { return _maxHealth; }
    virtual void setMaxHealth(float health) { _maxHealth = health; }
    virtual bool isMoveFinished() const { return _moveFinished; }
    virtual bool isDamageBySector() const { return _damageBySector; }
    virtual float getSectorAngle() const { return _sectorAngle; }
    virtual void setSectorAngle(float angle) { _sectorAngle = angle; }
    virtual UnitLayer getUnitLayer() const { return _unitLayer; }
    virtual const std::vector<UnitLayer>& getAllowTargets() const { return _allowTargets; }
    virtual int getMaxTargets() const { return _maxTargets; }
    virtual int getUnitType() const { return _unitType; }
    virtual void setUnitType(int type) {
        _unitType = type;
        ++s_placementRevision;
    }
    virtual std::string getSoundOnMove() const { return _soundOnMove; }
    virtual int getLifeCost() const { return _lifeCost; }
    virtual float getExp() const { return _exp; }
    // The allowed angle the unit last turned to; -1 for none yet.
    int getDirection() const { return _direction; }

protected:
    Unit();

    // Between the machine's set-up and the reading of the file: a kind
    // whose files name machine events of its own adds them here.
    virtual void onMachineReady() {}

    // Full health: the default health times the health rate.
    float fullHealth() const { return _defaultHealth * _healthRate; }

    HealthObservers _healthObservers;
    UnitEffects _effects;
    ExtraProperties _extraProperties;
    Mover _mover;
    // The allowed angle the unit last turned to; -1 for none yet.
    int _direction = -1;
    std::vector<IntrusivePtr<Unit>> _targets;
    IntrusivePtr<Unit> _lastDamager;
    // Empty when the bar could not be made; the unit lives on without it.
    IntrusivePtr<IndicatorNode> _healthIndicator;
    std::vector<IntrusivePtr<UnitSkill>> _skills;
    float _health = 1.0f;
    // What the bar was last given. Health is set every step, mostly to what
    // the bar already shows: the bar, far away in memory, is left alone then.
    float _shownHealthRate = std::numeric_limits<float>::quiet_NaN();
    bool _shownHealthVisible = false;
    int _moveSoundId = -1;
    float _healthRate = 1.0f;
    std::string _effectOnShoot;
    int _currentLevel = 1;
    int _maxLevel = 1;
    int _upgradeLevel = -1;
    int _cost = 0;
    float _radius = 0.0f;
    int _deathKind = 0;
    float _defaultHealth = 1.0f;
    float _maxHealth = 1.0f;
    bool _moveFinished = false;
    bool _damageBySector = false;
    float _sectorAngle = 0.0f;
    UnitLayer _unitLayer = UnitLayer::earth;
    std::vector<UnitLayer> _allowTargets;
    int _maxTargets = 1;
    int _unitType = static_cast<int>(UnitType::creep);
    std::string _soundOnMove;
    int _lifeCost = 0;
    float _exp = 0.0f;
    int _additionalZOrder = 0;
    // Factor on every damage the unit takes; a shield lowers it.
    float _damageTakenRate = 1.0f;
    // Factor on every damage the unit deals; a rage raises it.
    float _damageDealtRate = 1.0f;

private:
    inline static std::uint64_t s_placementRevision = 0;
    // The file the unit was read from, named in its data errors.
    std::string _file;
    // The skills a frame walks, empty between frames.
    std::vector<IntrusivePtr<UnitSkill>> _skillsOfFrame;
};

}  // namespace engine
