#include "engine/renderer/RenderQueue.h"

#include <algorithm>

#include "engine/renderer/RenderCommand.h"

namespace engine {

void RenderQueue::push_back(RenderCommand* command) {
    const float z = command->getGlobalOrder();
    // A NaN order compares neither way and lands with the unsorted 0 commands,
    // where it cannot upset a sort.
    if (z < 0) {
        _commands[GLOBALZ_NEG].push_back(command);
    } else if (z > 0) {
        _commands[GLOBALZ_POS].push_back(command);
    } else if (!command->is3D()) {
        _commands[GLOBALZ_ZERO].push_back(command);
    } else if (command->isTransparent()) {
        _commands[TRANSPARENT_3D].push_back(command);
    } else {
        _commands[OPAQUE_3D].push_back(command);
    }
}

std::size_t RenderQueue::size() const {
    std::size_t total = 0;
    for (const auto& commands : _commands)
        total += commands.size();
    return total;
}

template <class Key>
void RenderQueue::sortByKey(std::vector<RenderCommand*>& commands, Key key) {
    if (commands.size() < 2) return;
    // std::stable_sort would take a temporary buffer from the heap every
    // frame; the submission index makes a plain sort stable instead.
    _sortEntries.clear();
    for (std::size_t i = 0; i < commands.size(); ++i)
        _sortEntries.push_back({key(commands[i]), static_cast<std::uint32_t>(i), commands[i]});
    std::sort(_sortEntries.begin(), _sortEntries.end(), [](const SortEntry& a, const SortEntry& b) {
        return a.key < b.key || (a.key == b.key && a.submission < b.submission);
    });
    for (std::size_t i = 0; i < commands.size(); ++i)
        commands[i] = _sortEntries[i].command;
}

void RenderQueue::sort() {
    const auto globalOrder = [](const RenderCommand* command) { return command->getGlobalOrder(); };
    sortByKey(_commands[GLOBALZ_NEG], globalOrder);
    sortByKey(_commands[GLOBALZ_POS], globalOrder);
    // Farthest first. A NaN depth would leave the sort without an order (and
    // std::sort may then run off the array): it sorts as depth 0.
    sortByKey(_commands[TRANSPARENT_3D], [](const RenderCommand* command) {
        const float depth = command->getDepth();
        return depth == depth ? -depth : 0.0f;
    });
}

void RenderQueue::clear() {
    for (auto& commands : _commands)
        commands.clear();
}

void RenderQueue::saveRenderState() {
    _isCullEnabled = glIsEnabled(GL_CULL_FACE);
    _isDepthEnabled = glIsEnabled(GL_DEPTH_TEST);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &_isDepthWrite);
}

void RenderQueue::restoreRenderState() const {
    if (_isCullEnabled)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    if (_isDepthEnabled)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDepthMask(_isDepthWrite);
}

}  // namespace engine
