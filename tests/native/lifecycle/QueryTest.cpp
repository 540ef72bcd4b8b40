/*
 * Checks the query entry point's gate: which runtime and editor values are accepted, and which
 * line says so. Accepted or refused, a query fills the descriptor, takes the plugin handle and
 * logs its name line before the verdict.
 */
#include <cstring>

#include "LifecycleFixture.h"

namespace {

struct GateCase {
  const char* name;
  std::uint32_t runtime;
  std::uint32_t editor;
  bool accepted;
  const char* verdictLine;
};

// The printed version is a fixed 1 followed by the top three bytes in decimal: 0xFF8D12FF gives
// 1.255.141.18. The low byte is not printed but still counts, so 0x09200001 is refused as
// 1.9.32.0. The editor flag is judged before the runtime, and 0x100 shows that more than its low
// byte is tested.
const GateCase kGateCases[] = {
    {"Accepted", 0x09200000, 0, true, "skyrim runtime version: 1.9.32.0 ... OK !"},
    {"Editor", 0x09200000, 1, false, "loaded in editor, marking as incompatible"},
    {"EditorAnyNonZeroFlagWrongRuntime", 0x01020304, 0x100, false,
     "loaded in editor, marking as incompatible"},
    {"LowBitsDifferButAreNotPrinted", 0x09200001, 0, false, "unsupported runtime version 1.9.32.0"},
    {"OtherBuild", 0x09200100, 0, false, "unsupported runtime version 1.9.32.1"},
    {"BytesPrintUnsigned", 0xFF8D12FF, 0, false, "unsupported runtime version 1.255.141.18"},
    {"Zero", 0, 0, false, "unsupported runtime version 1.0.0.0"},
};

class QueryGate : public LifecycleTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(QueryGate, LogsVerdictAfterFillingDescriptorAndTakingHandle) {
  const GateCase& c = GetParam();
  ExtenderInterface skse = Interface(c.runtime, c.editor);
  // The descriptor sits in a larger block so that a write past its three fields shows.
  struct {
    PluginDescriptor info;
    unsigned char after[16];
  } block;
  // A known fill makes stray writes visible, and keeps fields that were never set from passing as
  // zeros.
  std::memset(&block, 0xCD, sizeof block);

  EXPECT_EQ(SKSEPlugin_Query(&skse, &block.info), c.accepted);

  EXPECT_EQ(block.info.infoVersion, 1u);
  EXPECT_STREQ(block.info.name, "velkarn plugin");
  EXPECT_EQ(block.info.version, 1u);
  for (unsigned char b : block.after) EXPECT_EQ(b, 0xCD);
  EXPECT_EQ(gPluginGlobals.pluginHandle, 0x00ABCDEFu);
  EXPECT_EQ(handleCalls_, 1);
  EXPECT_EQ(ReadFile("Velkarn.log"), std::string("Velkarn.dll\r\n") + c.verdictLine + "\r\n");
  EXPECT_EQ(Printed(), std::string("Velkarn.dll\n") + c.verdictLine + "\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, QueryGate, ::testing::ValuesIn(kGateCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
