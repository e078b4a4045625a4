// The framework's factory keys.
#include "qk/ObjectFactory.h"

#include "engine/2d/Layer.h"
#include "engine/2d/Node.h"
#include "qk/NodeExt.h"

namespace engine {

Factory::Factory() {
    book<Node>("node");
    book<Layer>("layer");
    book<LayerExt>("layerext");
    book<NodeExt_>("nodeext");
}

}  // namespace engine
