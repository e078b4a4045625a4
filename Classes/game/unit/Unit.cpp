// A unit's creation from its file, its properties and sections, the state
// hooks that run its event lists, and its frame. Its combat is in
// UnitCombat.cpp.
#include "Classes/game/unit/Unit.h"

#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "Classes/game/LevelHost.h"
#include "Classes/game/unit/UnitSkillCounter.h"
#include "Classes/game/unit/UnitSkillMedic.h"
#include "Classes/game/unit/UnitSkillRateParameter.h"
#include "Classes/game/unit/UnitSkillRunTasksByTime.h"
#include "Classes/support/UserData.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "qk/AudioEngine.h"
#include "qk/Common.h"
#include "qk/loadxml/Macros.h"

namespace engine {

namespace {

using SkillMaker = IntrusivePtr<UnitSkill> (*)(const pugi::xml_node& element, Unit* unit);

template <class Kind>
IntrusivePtr<UnitSkill> makeSkill(const pugi::xml_node& element, Unit* unit) {
    return Kind::create(element, unit);
}

// The kinds of skill a unit file may list, by tag.
const std::map<std::string, SkillMaker>& skillKinds() {
    static const std::map<std::string, SkillMaker> kinds = {
        {"medic", makeSkill<UnitSkillMedic>},
        {"runeventsbytime", makeSkill<UnitSkillRunTasksByTime>},
        {"skillcounter", makeSkill<UnitSkillCounter>},
        {"rateparameter", makeSkill<UnitSkillRateParameter>},
    };
    return kinds;
}

const std::string kPushEvent = "push_event:";

// Depth as a node's z-order: truncated toward zero, within the int range,
// and 0 for a position that is no number.
int toZOrder(double z) {
    if (std::isnan(z)) return 0;
    constexpr double low = std::numeric_limits<int>::min();
    constexpr double high = std::numeric_limits<int>::max();
    return static_cast<int>(std::trunc(std::clamp(z, low, high)));
}

}  // namespace

void Unit::ExtraProperties::load(const pugi::xml_node& element) {
    if (const pugi::xml_attribute a = element.attribute("electro_pos")) _electroPos = strToPoint(a.value());
    if (const pugi::xml_attribute a = element.attribute("electro_size")) _electroSize = a.value();
    if (const pugi::xml_attribute a = element.attribute("electro_scale"))
        _electroScale = strToFloat(a.value());
    if (const pugi::xml_attribute a = element.attribute("fire_pos")) _firePos = strToPoint(a.value());
    if (const pugi::xml_attribute a = element.attribute("fire_scale")) _fireScale = strToFloat(a.value());
    if (const pugi::xml_attribute a = element.attribute("freezing_pos")) _freezingPos = strToPoint(a.value());
    if (const pugi::xml_attribute a = element.attribute("freezing_scale"))
        _freezingScale = strToFloat(a.value());
}

Unit::Unit() : _effects(this) {}

Unit::~Unit() {
    if (_moveSoundId != -1) AudioEngine::shared()->stopEffect(_moveSoundId);
}

bool Unit::init(const std::string& dir, const std::string& file) {
    if (!Node::init() || !NodeExt::init()) return false;
    if (!MachineUnit::init()) return false;

    // Made before the file is read, so the file can place it by its name.
    _healthIndicator = IndicatorNode::create();
    if (_healthIndicator) {
        // A new unit is at full health.
        _healthIndicator->setVisible(false);
        addChild(_healthIndicator.ptr(), _healthIndicator->getLocalZOrder());
    } else {
        logOnce("health bar not created for unit [%s/%s]; it goes without one", dir.c_str(), file.c_str());
        // Unit files place the bar by its name: without a node of that name
        // the loader would try to make one of no type and stop the program.
        Node* const stand = Node::create();
        stand->setName("health_indicator");
        addChild(stand);
    }

    _file = dir.empty() || dir.back() == '/' ? dir + file : dir + "/" + file;
    load(dir, file);
    setUpgradeLevel(UserData::shared()->tower_upgradeLevel(getName()));

    _mover.setOnChangePosition(
        [this](const Vec2& position, const Vec2& direction) { on_rotate(position, direction); });
    _mover.setOnFinish([this] { onMoveFinished(); });
    return true;
}

bool Unit::init(const std::string& dir, const std::string& file, Unit* replaced) {
    return initFrom(dir, file, replaced);
}

bool Unit::initFrom(const std::string& dir, const std::string& file, Unit* replaced) {
    if (!init(dir, file)) return false;
    if (replaced) takeOverState(*replaced);
    return true;
}

void Unit::removeSkill(UnitSkill* skill) {
    for (auto it = _skills.begin(); it != _skills.end(); ++it) {
        if (*it == skill) {
            _skills.erase(it);
            return;
        }
    }
}

void Unit::moveByRoute(const std::vector<Vec2>& route) {
    ENGINE_ASSERT(!route.empty());
    const Vec2 here = getPosition();
    std::size_t nearest = 0;
    float best = 99999.0f;
    for (std::size_t i = 0; i < route.size(); ++i) {
        const float distance = (route[i] - here).length();
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    std::vector<Vec2> walk;
    walk.reserve(route.size() - nearest);
    walk.push_back(here);
    walk.insert(walk.end(), route.begin() + static_cast<std::ptrdiff_t>(nearest) + 1, route.end());
    _mover.setRoute(walk);
}

void Unit::update(float dt) {
    // The death that ends in this frame takes the unit off the map, which may
    // drop the last reference while the machine is still working in it.
    const IntrusivePtr<Unit> keepAlive(this);

    // Skills are not updated in "death", so one busy there would stay busy and
    // hold the dead unit still for ever: a dying unit is never busy.
    const bool dying = current_state()->get_name() == state_death;
    bool busy = false;
    for (const IntrusivePtr<UnitSkill>& skill : _skills)
        busy = busy || (!dying && skill->isBusy());
    if (!_skills.empty() && !dying) {
        // A skill may remove itself or another while it runs: the frame walks
        // a copy, kept in a buffer that stops allocating after the first frame.
        _skillsOfFrame.assign(_skills.begin(), _skills.end());
        for (const IntrusivePtr<UnitSkill>& skill : _skillsOfFrame) {
            if (busy && !skill->isBusy()) continue;
            const std::string only = skill->getOnlyState();
            if (!only.empty() && only != current_state()->get_string_name()) continue;
            skill->update(*this, dt);
        }
        _skillsOfFrame.clear();
    }
    if (busy) return;

    const int state = current_state()->get_name();
    if (state != state_move && state != state_death && state != state_enter) turnToTarget();
    MachineUnit::update(dt);
    _effects.update(dt);
    _mover.setVelocity(_effects.getVelocityRate() * _mover.getDefaultVelocity());
    applyDamageDot(dt);
}

void Unit::setPosition(float x, float y) {
    const Vec2 before = getPosition();
    Node::setPosition(x, y);
    if (getPosition() != before) ++s_placementRevision;
}

void Unit::dropUnitReferences() {
    _targets.clear();
    _lastDamager = nullptr;
    _target = nullptr;
}

void Unit::load(const pugi::xml_node& element) {
    NodeExt::load(element);
    set_state(current_state()->get_name());
}

bool Unit::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag == "machine_unit") {
        MachineUnit::load(element);
    } else if (tag == "effects") {
        _effects.load(element, _file);
    } else if (tag == "mover") {
        _mover.load(element);
    } else if (tag == "extraproperties") {
        _extraProperties.load(element);
    } else if (tag == "skills") {
        loadSkills(element);
    } else {
        return NodeExt::loadXmlEntity(tag, element);
    }
    return true;
}

void Unit::loadSkills(const pugi::xml_node& element) {
    for (const pugi::xml_node& child : element.children()) {
        if (child.type() != pugi::node_element) continue;
        if (IntrusivePtr<UnitSkill> skill = createSkill(child)) _skills.push_back(std::move(skill));
    }
}

IntrusivePtr<UnitSkill> Unit::createSkill(const pugi::xml_node& element) {
    const auto kind = skillKinds().find(element.name());
    return kind != skillKinds().end() ? kind->second(element, this) : IntrusivePtr<UnitSkill>();
}

// The loader hands these values as written: the unit expands its macros.
bool Unit::setProperty(const std::string& name, const std::string& written) {
    const std::string value = xmlLoader::apply_macros(written);
    if (name == "radius") {
        setRadius(strToFloat(value));
    } else if (name == "health") {
        _health = _defaultHealth = _maxHealth = strToFloat(value);
    } else if (name == "velocity") {
        // NaN would freeze the unit where it stands and an infinite or
        // negative speed would use up its whole route in one step.
        float velocity = strToFloat(value);
        if (!std::isfinite(velocity) || velocity < 0.0f) {
            engine::log("unit file [%s]: velocity [%s] is not a finite number of 0 or more, read as 0",
                        _file.c_str(), value.c_str());
            velocity = 0.0f;
        }
        _mover.setVelocity(velocity);
        _mover.setDefaultVelocity(velocity);
    } else if (name == "unittype") {
        setUnitType(static_cast<int>(strToUnitType(value)));
    } else if (name == "effect_on_shoot") {
        _effectOnShoot = value;
    } else if (name == "maxlevel") {
        _maxLevel = strToInt(value);
    } else if (name == "damagebysector") {
        _damageBySector = strToBool(value);
    } else if (name == "sectorangle") {
        _sectorAngle = strToFloat(value);
    } else if (name == "maxtargets") {
        // The board hands a unit at most this many targets and the unit checks
        // it: a negative count would stop the game at the first target refresh.
        _maxTargets = strToInt(value);
        if (_maxTargets < 0) {
            engine::log("unit file [%s]: maxtargets [%s] is negative, read as 0", _file.c_str(),
                        value.c_str());
            _maxTargets = 0;
        }
    } else if (name == "unitlayer") {
        _unitLayer = value.empty() ? UnitLayer::any : strToUnitLayer(value);
    } else if (name == "sound_onmove") {
        _soundOnMove = value;
    } else if (name == "lifecost") {
        _lifeCost = strToInt(value);
    } else if (name == "allowtargets") {
        std::vector<std::string> layers;
        if (!value.empty()) split(layers, value, ',');
        for (const std::string& layer : layers)
            _allowTargets.push_back(strToUnitLayer(layer));
    } else if (name == "additionalzorder") {
        _additionalZOrder = strToInt(value);
    } else if (name == "exp") {
        _exp = strToFloat(value);
    } else {
        return NodeExt::setProperty(name, written);
    }
    return true;
}

NodeExt::Callback Unit::get_callback_by_description(const std::string& description) {
    if (description.compare(0, kPushEvent.size(), kPushEvent) != 0) return {};
    const int id = event(description.substr(kPushEvent.size())).get_name();
    return [this, id](Ref*) { push_event(id); };
}

void Unit::on_sleep() {
    runEvent("on_sleep");
}

void Unit::on_cocking(float) {
    runEvent("on_cocking");
}

void Unit::on_relaxation(float) {
    runEvent("on_relaxation");
}

void Unit::on_readyfire(float) {
    runEvent("on_readyfire");
}

void Unit::on_charging(float) {
    runEvent("on_charging");
}

void Unit::on_waittarget(float) {
    const int angle = static_cast<int>(_mover.getRandomAngle());
    runEvent("on_waittarget");
    runEvent("on_waittarget_" + toStr(angle));
    move();
}

void Unit::on_move() {
    _direction = -1;
    if (_health <= 0.0f) return;
    runEvent("on_move");
    _moveFinished = false;
    // Entering "move" again while walking keeps the loop that plays: a second
    // one would lose its id and never stop.
    if (!_soundOnMove.empty() && _moveSoundId == -1)
        _moveSoundId = AudioEngine::shared()->playEffect(_soundOnMove, true);
}

void Unit::on_stop() {
    if (_health > 0.0f) runEvent("on_stop");
    if (_moveSoundId != -1) {
        AudioEngine::shared()->stopEffect(_moveSoundId);
        _moveSoundId = -1;
    }
    _direction = -1;
}

void Unit::on_die() {
    push_event(event_notarget);
    runEvent("on_die");
    setHealth(0.0f);
}

void Unit::on_die_finish() {
    runEvent("on_die_finish");
    if (LevelHost* host = LevelHost::current()) host->removeUnit(this);
}

void Unit::on_enter() {
    runEvent("on_enter");
}

void Unit::updateMove(float dt) {
    _mover.update(dt);
}

void Unit::on_rotate(const Vec2& position, const Vec2&) {
    const int angle = static_cast<int>(_mover.getDirection());
    setPosition(position);
    if (angle != _direction) {
        _direction = angle;
        runEvent("on_rotate" + toStr(angle));
    }
    const double z =
        (_unitLayer == UnitLayer::sky ? 9000.0 : -static_cast<double>(position.y)) + _additionalZOrder;
    setLocalZOrder(toZOrder(z));
}

void Unit::onMoveFinished() {
    stop();
    _moveFinished = true;
}

void Unit::setHealthRate(float rate) {
    _healthRate = rate;
    const float health = getDefaultHealth() * rate;
    setHealth(health);
    setMaxHealth(health);
}

}  // namespace engine
