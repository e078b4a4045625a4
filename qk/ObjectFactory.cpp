// The framework's factory keys.
#include "qk/ObjectFactory.h"

#include "engine/2d/Label.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Menu.h"
#include "engine/2d/Node.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/Sprite.h"
#include "qk/EventAction.h"
#include "qk/EventPlaySound.h"
#include "qk/EventSetProperty.h"
#include "qk/MenuItemImageWithText.h"
#include "qk/NodeExt.h"
#include "qk/ScrollMenu.h"

namespace engine {

// Each key is the layout tag for which the loader creates that class. A key booked twice, such as
// "bmlabel" and "label", maps two tags to one class.
Factory::Factory() {
    book<Node>("node");
    book<Sprite>("sprite");
    // One class: a layout picks bitmap-font or other text by its "font".
    book<Label>("bmlabel");
    book<Label>("label");
    book<Menu>("menu");
    book<ScrollMenu>("scrollmenu");
    book<MenuItemImageWithText>("menuitem");
    book<Layer>("layer");
    book<LayerExt>("layerext");
    book<NodeExt_>("nodeext");
    book_pointer<ProgressTimer>("progresstimer");
    // The remaining keys name event classes, which are the commands inside a layout's event lists.
    book<EventAction>("action");
    book<EventRunAction>("runaction");
    book<EventStopAction>("stopaction");
    book<EventStopAllAction>("stopallaction");
    book<EventSetProperty>("setproperty");
    book<EventPlaySound>("playsound");
}

}  // namespace engine
