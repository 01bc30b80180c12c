// The airspace layer: limits read as metres, imports filed by class into the save store, and the
// classes drawn after the spinner within the base-altitude range.
#include "layers/airspace/VL_AirspaceCtrl.h"
#include "layers/airspace/VL_AirspaceFile.h"
#include "platform/core/SceneObject.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/RangeSlider.h"
#include "platform/ui/Toggle.h"
#include "tests/layers/airspace/AirspaceWorld.h"

#include <gtest/gtest.h>

#include <cmath>

using vtest::record;

namespace {

// Flight levels are hundreds of feet, so FL95 is 9500 ft x 0.3048 = 2895.6 m. The same
// ground-relative text reads differently by role: 0 m as a base, whatever number it holds, and a
// fixed height as a top.
TEST(AirspaceAltitude, LimitTextsReadAsMetres) {
    struct Case {
        const char* text;
        bool isTop;
        // Empty means that the text cannot be read, which is distinct from a limit of 0 m.
        std::optional<float> metres;
    };
    // The last rows are near misses: a unit without a number, a comma as decimal sign, and a
    // number too large to hold. Each must give no value rather than a part of one.
    const Case cases[] = {
        {"GND", false, 0.f},
        {"SFC", false, 0.f},
        {"gnd", false, 0.f},
        {"1000FT AGL", false, 0.f},
        {"GND", true, 4000.f}, // a ground-relative top stands for 4000 m
        {"1000FT AGL", true, 4000.f},
        {"FL95", false, 2895.6f},
        {"FL 65", true, 1981.2f},
        {"fl115", true, 3505.2f},
        {"3500FT MSL", false, 1066.8f},
        {"3500ft", false, 1066.8f},
        {"3500 FT", false, 1066.8f},
        {"4500FT AMSL", true, 1371.6f},
        {"2000 M", false, 2000.f},
        {"2500M AMSL", true, 2500.f},
        {"2500 m msl", true, 2500.f},
        {"UNL", true, 10000.f},
        {"unl", true, 10000.f},
        {"ABC", false, std::nullopt},
        {"", true, std::nullopt},
        {"FL", true, std::nullopt},
        {"FT AMSL", true, std::nullopt},
        {"12,5 M", true, std::nullopt},
        {"1e999 M", true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.isTop ? " as top" : " as base"));
        auto got = VL_AirspaceFile::getAltitudeFromString(c.text, c.isTop);
        // A mismatch here ends the whole test, so the trace above is what names the failing text.
        // It also keeps the comparison below from reading an empty expected value.
        ASSERT_EQ(got.has_value(), c.metres.has_value());
        if (got) {
            EXPECT_FLOAT_EQ(*got, *c.metres);
        }
    }
}

struct AirspaceLayer : ::testing::Test {
    // Three class files are set up: CTR, which also takes features of class d, then C, then Other,
    // which receives whatever matches none.
    vtest::AirspaceWorld w{{{"CTR", {"d"}}, {"C", {}}, {"Other", {}}}};
};

TEST_F(AirspaceLayer, ImportFilesEveryFeatureUnderItsClass) {
    // Classes match without regard to case: ctr goes to CTR, and D reaches it through the alias d.
    // An empty class and the unknown Q both end in Other.
    w.ctrl->updateAirspaceFiles(record("CTR", "ctr1", "GND", "FL95") + record("ctr", "ctr2", "GND", "FL95") +
                                record("D", "d1", "GND", "FL95") + record("C", "c1", "GND", "FL95") +
                                record("", "empty", "GND", "FL95") + record("Q", "q1", "GND", "FL95"));
    EXPECT_EQ(w.storedNames("CTR"), "[ctr1,ctr2,d1]");
    EXPECT_EQ(w.storedNames("C"), "[c1]");
    EXPECT_EQ(w.storedNames("Other"), "[empty,q1]");
    // Names come in the order of the setup, an alias right after its class, and the catch-all
    // Other is left out.
    EXPECT_EQ(w.ctrl->getAirspaceClassNames(), (std::vector<std::string>{"CTR", "d", "C"}));

    // A second import replaces every file, also with nothing.
    w.ctrl->updateAirspaceFiles(record("C", "c2", "GND", "FL95"));
    EXPECT_EQ(w.storedNames("CTR"), "[]");
    EXPECT_EQ(w.storedNames("C"), "[c2]");
    EXPECT_EQ(w.storedNames("Other"), "[]");
}

TEST_F(AirspaceLayer, ClassesAreDrawnBehindTheSpinnerHalfASecondLater) {
    w.ctrl->updateAirspaceFiles(record("C", "c1", "GND", "FL95") + record("Q", "q1", "GND", "FL95"));
    EXPECT_TRUE(w.spinnerShown());
    // The two waits add up to 0.6 s, so the first check falls before the half second and the
    // second one after it.
    w.wait(0.3f);
    EXPECT_EQ(w.volumes(), 0u);
    EXPECT_TRUE(w.spinnerShown());
    w.wait(0.3f);
    EXPECT_EQ(w.volumes(), 2u);
    EXPECT_FALSE(w.spinnerShown());
    // The pieces carry the label as their name.
    ASSERT_FALSE(w.ctrl->instantiatedAirspaces.empty());
    EXPECT_EQ(w.ctrl->instantiatedAirspaces.front().get()->name(), "c1 - C | Base : GND Top : FL95");
}

TEST_F(AirspaceLayer, TheBaseFilterKeepsBothBounds) {
    w.filter->setValues(0, 3000);
    // Bases of 3000 m and 0 m lie exactly on the bounds and count as inside; 3000.5 m is just
    // outside. Raising the lower bound to 1000 then removes the one at ground level as well.
    w.ctrl->updateAirspaceFiles(record("C", "at3000", "3000 M", "FL95") +
                                record("C", "above", "3000.5 M", "FL95") + record("C", "at0", "GND", "FL95"));
    w.wait(0.6f);
    EXPECT_EQ(w.volumes(), 2u);
    w.filter->setValues(1000, 3000);
    // The new range takes effect with a display; no new import is needed, as the stored features
    // are filtered again.
    w.ctrl->DisplayAirSpaces();
    w.wait(0.6f);
    EXPECT_EQ(w.volumes(), 1u);
}

TEST_F(AirspaceLayer, AClassSwitchedOffDrawsNothingButItsFileIsUpdated) {
    // The toggle governs drawing only. That is why c1 is in the store although CTR alone is drawn,
    // and why it can appear later without another import.
    w.toggle("C")->setIsOn(false);
    w.ctrl->updateAirspaceFiles(record("C", "c1", "GND", "FL95") + record("CTR", "ctr1", "GND", "FL95"));
    w.wait(0.6f);
    EXPECT_EQ(w.storedNames("C"), "[c1]");
    EXPECT_EQ(w.volumes(), 1u);
    w.toggle("C")->setIsOn(true);
    w.toggle("CTR")->setIsOn(false);
    w.ctrl->DisplayAirSpaces();
    w.wait(0.6f);
    EXPECT_EQ(w.volumes(), 1u);
    EXPECT_EQ(w.ctrl->instantiatedAirspaces.front().get()->name().substr(0, 2), "c1");
}

TEST_F(AirspaceLayer, ImportsAndDisplaysNeverDoubleTheVolumes) {
    const std::string text = record("C", "c1", "GND", "FL95") + record("CTR", "ctr1", "GND", "FL95");
    w.ctrl->updateAirspaceFiles(text);
    w.wait(0.6f);
    EXPECT_EQ(w.volumes(), 2u);
    // Imported again once drawn, and again while a draw is still pending.
    w.ctrl->updateAirspaceFiles(text);
    w.wait(0.2f);
    // This import comes 0.2 s after the previous one, inside its half-second delay, and the
    // display below follows just as soon. The overlapping requests must end in a single draw.
    w.ctrl->updateAirspaceFiles(text);
    w.wait(0.2f);
    w.ctrl->DisplayAirSpaces();
    w.wait(1.0f);
    EXPECT_EQ(w.volumes(), 2u);
    // Two volumes of three pieces each: floor, ceiling and wall. Checking the list as well as the
    // volumes would reveal handles left over from an earlier draw.
    EXPECT_EQ(w.ctrl->instantiatedAirspaces.size(), 6u);
    EXPECT_FALSE(w.spinnerShown());
}

TEST_F(AirspaceLayer, UnreadableLimitsSkipOnlyTheirFeature) {
    vtest::LogCapture log;
    // The first feature has an unreadable base and the second an empty top; the good one comes
    // last, so it is drawn only if the loop goes on after a skip.
    w.ctrl->updateAirspaceFiles(record("C", "bad", "ABC", "FL95") + record("C", "notop", "GND", "") +
                                record("C", "good", "GND", "FL95"));
    w.wait(0.6f);
    EXPECT_EQ(w.volumes(), 1u);
    // Skipped features must not keep the spinner up.
    EXPECT_FALSE(w.spinnerShown());
    EXPECT_TRUE(log.contains("Airspace \"bad\" (C) skipped: unreadable limits"));
    EXPECT_TRUE(log.contains("Airspace \"notop\" (C) skipped"));
}

TEST_F(AirspaceLayer, StoredFilesAreDrawnAfterARestart) {
    w.ctrl->updateAirspaceFiles(record("C", "c1", "GND", "FL95"));
    w.wait(0.6f);
    // A fresh layer over the same data folder has no documents in memory until it draws.
    w.file("C")->data.reset();
    w.ctrl->DisplayAirSpaces();
    // The earlier volume is taken away as soon as a display is asked for, not when the new one is
    // drawn.
    EXPECT_EQ(w.volumes(), 0u);
    w.wait(0.6f);
    EXPECT_EQ(w.volumes(), 1u);
    EXPECT_TRUE(w.file("C")->data.has_value());
}

TEST_F(AirspaceLayer, TheSettingsScreenOpensAndTheDisplayActionClosesIt) {
    plat::SceneObject* screen = plat::SceneObject::create("Screen");
    // The screen starts hidden so that opening it makes a visible difference.
    screen->setActive(false);
    w.ctrl->AirSpaceConfigScreen = screen;
    w.ctrl->showAirSpaceConfigScreen();
    EXPECT_TRUE(screen->activeSelf());
    w.ctrl->DisplayAirSpaces();
    EXPECT_FALSE(screen->activeSelf());
}

TEST(AirspaceLayerStart, AKnownAirspacePreferenceSwitchesTheButtonFlagOff) {
    vtest::AirspaceWorld w(std::vector<vtest::ClassFileSetup>{{"C", {}}});
    // The controller of this world has already started without the preference, and it must not
    // have written the flag.
    EXPECT_FALSE(plat::Preferences::hasKey(VL_AirspaceCtrl::kButtonEnabledPref));
    plat::Preferences::setString(VL_AirspaceCtrl::kAirspacePref, "x");
    plat::Preferences::setInt(VL_AirspaceCtrl::kButtonEnabledPref, 1);
    plat::SceneObject* other = plat::SceneObject::create("Second");
    w.ctrl->sceneObject().setActive(false);
    // The preferences are acted on at start, so a second controller is needed once they are set.
    // The result is read without a frame in between, so the work happens while the component is
    // being added.
    other->addComponent<VL_AirspaceCtrl>();
    // With 1 as the fallback, a missing key fails the check just as an unchanged flag would.
    EXPECT_EQ(plat::Preferences::getInt(VL_AirspaceCtrl::kButtonEnabledPref, 1), 0);
    // Preferences are shared by the whole process and would otherwise reach the tests that follow.
    plat::Preferences::resetForTests();
}

} // namespace
