// The fake game's executable. It only holds the game's image in place: linked at 0x00400000, its
// last section (see GameImage.ld) reserves everything up to 0x01C00000, where the runtime's entry
// points and fixed records are. The work is done in FakeHost.dll.
extern "C" __declspec(dllimport) int FakeGameMain(int argc, char** argv);

// An uninitialised input section, so the reserved range takes no room in the file.
asm(".section .game,\"bw\"\n\t.space 4\n\t.text");

int main(int argc, char** argv) { return FakeGameMain(argc, argv); }
