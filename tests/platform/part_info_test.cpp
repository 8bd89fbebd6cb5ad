// Part descriptions are scene data: a live value the inspector does not know
// is refused at load with its place, and every shipped description says what
// the part is.
#include "platform/part_info.h"

#include <gtest/gtest.h>

#include "engine/files/json.h"
#include "engine/files/scene_file.h"
#include "support/headless.h"

namespace cm {
namespace {

TEST(PartInfo, UnknownLiveValueIsRefusedWithItsPlace) {
  for (const char* value : {"\"voltage\"", "7"}) {
    SCOPED_TRACE(value);
    test::Headless h;
    const std::string text = std::string(R"({"objects": [{"name": "gear", "components": [)") + "\n" +
                             R"(  {"type": "PartInfo", "title": "Gear", "values": ["rpm", )" + value +
                             "]}]}]}";
    try {
      buildObjects(h.engine, parseJson(text), "parts.json");
      FAIL() << "loaded";
    } catch (const SceneFileError& e) {
      EXPECT_NE(std::string(e.what()).find("parts.json:2:"), std::string::npos) << e.what();
      EXPECT_EQ(h.engine.scene().objects().size(), 0u);
    }
  }
}

TEST(PartInfo, ShippedPartsHaveTitlesAndExplanations) {
  for (const char* file : {"cars/car1.json", "cars/car2.json", "scenes/showcase.json"}) {
    SCOPED_TRACE(file);
    test::Headless h;
    const BuiltObjects built = readObjects(h.engine, std::string(CARMECH_CONTENT_DIR "/") + file);
    int parts = 0;
    for (const auto& o : built.objects)
      if (const PartInfo* p = o->findComponent<PartInfo>()) {
        EXPECT_FALSE(p->title.empty()) << o->name();
        EXPECT_GT(p->explanation.size(), 40u) << o->name();
        ++parts;
      }
    EXPECT_GT(parts, 15);
  }
}

}  // namespace
}  // namespace cm
