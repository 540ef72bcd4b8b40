// The fake game's executable for counting the plugin's instructions: the same image as
// FakeGame.exe (see there), with the counter in FakeHost.dll as its body.
extern "C" __declspec(dllimport) int CountGameMain(int argc, char** argv);

asm(".section .game,\"bw\"\n\t.space 4\n\t.text");

int main(int argc, char** argv) { return CountGameMain(argc, argv); }
