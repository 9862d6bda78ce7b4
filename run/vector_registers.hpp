// The state of the processor's vector registers that a run starts from.
#pragma once

namespace dovrel {

// Clears the upper halves of the AVX registers, on x86-64 processors that have them.
//
// Qt's AVX2 drawing code (QImage::fill, for one) can leave them in use on the window's thread,
// and a thread started from there inherits that. Every SSE instruction of the models then pays
// for it: a run from the window took three times as long as the same run from the command line.
// Threads started after the call start clear too.
void clear_upper_vector_registers();

}  // namespace dovrel
