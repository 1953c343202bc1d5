// The program quill9: no arguments are read; it ends from the frame loop with status 0.
#include "app/shell/frame_loop.h"

int main() {
  shell::StartProgram();
  shell::RunFrameLoop();
}
