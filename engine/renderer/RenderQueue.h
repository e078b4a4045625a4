// The commands of one frame, filed by global order into five sub-queues that
// the renderer runs in a fixed order: negative global order, opaque 3D,
// transparent 3D, global order 0 (2D), positive global order.
//
// The negative and positive sub-queues are sorted by ascending global order,
// the transparent 3D one from far to near; equal keys keep their submission
// order, so nodes of one global order draw in the order they were visited.
// The lists keep their capacity when emptied: a steady frame allocates
// nothing here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/platform/GL.h"

namespace engine {

class RenderCommand;

class RenderQueue {
public:
    enum QueueGroup {
        GLOBALZ_NEG = 0,
        OPAQUE_3D = 1,
        TRANSPARENT_3D = 2,
        GLOBALZ_ZERO = 3,
        GLOBALZ_POS = 4,
        QUEUE_COUNT = 5,
    };

    // Appends to the sub-queue the command's global order and 3D flags pick.
    void push_back(RenderCommand* command);
    std::size_t size() const;
    void sort();
    // Empties every sub-queue; their capacity stays.
    void clear();
    const std::vector<RenderCommand*>& getSubQueue(QueueGroup group) const { return _commands[group]; }

    // Remembers, and later restores, face culling, the depth test and the
    // depth write mask around the renderer's own depth settings.
    void saveRenderState();
    void restoreRenderState() const;

private:
    struct SortEntry {
        float key;
        std::uint32_t submission;
        RenderCommand* command;
    };
    // Ascending by key, submission order among equals; `key` reads a command's key.
    template <class Key>
    void sortByKey(std::vector<RenderCommand*>& commands, Key key);

    std::vector<RenderCommand*> _commands[QUEUE_COUNT];
    // Scratch space of the sorts, kept between frames.
    std::vector<SortEntry> _sortEntries;

    bool _isCullEnabled = false;
    bool _isDepthEnabled = false;
    GLboolean _isDepthWrite = GL_FALSE;
};

}  // namespace engine
