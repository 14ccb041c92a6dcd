#pragma once

// Makes the terminal show what siops-gerar writes: its texts are UTF-8, and a
// Windows console shows bytes in its own code page (850 in Brazil) unless told
// otherwise. Elsewhere the terminal already reads UTF-8 and nothing changes.
void prepareConsoleOutput();
