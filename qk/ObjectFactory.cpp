// The framework's factory keys.
#include "qk/ObjectFactory.h"

#include "engine/2d/Layer.h"
#include "engine/2d/Node.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/Sprite.h"
#include "qk/NodeExt.h"

namespace engine {

Factory::Factory() {
    book<Node>("node");
    book<Sprite>("sprite");
    book<Layer>("layer");
    book<LayerExt>("layerext");
    book<NodeExt_>("nodeext");
    book_pointer<ProgressTimer>("progresstimer");
}

}  // namespace engine
