// Hands the save file to the services of the layers below, which cannot
// include it: the audio service keeps its two switches there, and the
// Director's end of every frame writes what the frame changed. The program's
// start-up calls this before the first use of those services.
#pragma once

namespace engine {

void bindSaveFileToServices();

}  // namespace engine
