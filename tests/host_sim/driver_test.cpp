// The effect driver as a plug-in meets it: the order of the entry points, dialogs and their
// callbacks, bound custom values, operator updates, the fault hooks and the failure sweeps. The
// plug-in is the probe, which shows on the status bar what each entry point saw.
#include "host_fixture.h"
#include "sweep.h"

#include "saa.h"
#include "sim.h"

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using zrsim::Context;
using zrsim::Value;

// MODE picks how the probe behaves ("plain", "fail", "curve", "alloc", "unsimulated"). The number
// after each value is the dialog item bound to it: COUNT is tied to item 3, so setItem on item 3
// changes COUNT, while MODE's 0 binds it to none.
zrsim::EffectDefinition probeEffect(const std::string& mode = "plain")
{
    zrsim::EffectDefinition d = zrtest::makeEffect("zr_probe", "Probe", {
        {"MODE", Value::ofString(mode), 0},
        {"COUNT", Value::ofInt(0), 3},
    });
    // Maps the popup's name to the probe's entry point that fills it. queuePopup must use the same
    // name, and SAA_dialogPopup with a name not listed here returns 1.
    d.popups["Probe Popup"] = "setupProbePopup";
    return d;
}

// An effect with no setup dialog: apply runs init at once and the instance is finished when it
// returns. COUNT starts at 4 and has no bound item.
zrsim::EffectDefinition quickEffect()
{
    return zrtest::makeEffect("zr_probe", "Quick", {{"COUNT", Value::ofInt(4), 0}});
}

// The plug-in side knows an instance by its id, carried in a pointer-sized handle. Going through
// uintptr_t widens the id before the cast. The handle is a number and no address, so it can still
// be passed after the instance is removed; the host then answers with status 2.
CustomContext handleOf(const Context& c)
{
    return reinterpret_cast<CustomContext>(static_cast<uintptr_t>(c.id));
}

// Status texts shown from index `from` on.
std::vector<std::string> shownSince(size_t from)
{
    std::vector<std::string> all = zrtest::statusTexts();
    // The clamp makes an index past the end give an empty list instead of an iterator beyond it.
    // Callers take the index from statusLog().size(), so the log and statusTexts() must stay in
    // step, one text per entry.
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end());
}

// Counts texts that begin with "callback". Lines such as "curve callback 1" or "popup item 4 value
// 8" start otherwise and do not count, so this measures dialog item callbacks alone.
size_t callbacksShown()
{
    std::vector<std::string> all = zrtest::statusTexts();
    return static_cast<size_t>(std::count_if(all.begin(), all.end(),
                                             [](const std::string& s) { return s.rfind("callback", 0) == 0; }));
}

class DriverTest : public HostTest {};

// ---- The effect's life ----------------------------------------------------------------------

struct LifeCase {
    const char* name;
    // Value given to the probe's MODE.
    const char* mode;
    // How the setup dialog is closed: true for OK, false for Cancel.
    bool ok;
    std::vector<std::string> shown;
    // What closeDialog must return. Init runs inside that call, so a failing init shows here and
    // not in apply's status.
    HostStatus status;
    // Whether the instance stays as an operator. The test takes cleanedUp to be its opposite and
    // expects one library block while it is live, none otherwise.
    bool live;
};

// Count 42 in the init texts is what setup wrote through item 3, replacing the 0 of probeEffect.
// In the last case init returns 7: cleanup still runs, and 7 is what the closer gets.
const LifeCase kLifeCases[] = {
    {"OkLeavesAnOperatorLive", "plain", true, {"setup", "init state 0 count 42 mode plain"}, 0, true},
    {"CancelRunsCleanupAndNoInit", "plain", false, {"setup", "cleanup"}, 0, false},
    {"FailedInitIsCleanedUpAtOnce", "fail", true, {"setup", "init state 0 count 42 mode fail", "cleanup"}, 7, false},
};

// The call log names each call in order and keeps what it returned, injected failures included.
TEST_F(DriverTest, CallLogGivesNamesSinceAMarkAndTheLastStatus)
{
    // Made before the mark, so it must be missing from callNamesSince(mark) and yet be found by
    // countCalls, which does not start at the mark.
    SAA_errorSetFilter(5);
    const uint64_t mark = zrsim::hostCallCount();
    // Arms the first call of this name to return 41. The status-bar call made in between has
    // another name, so it neither uses up the fault nor fails.
    zrsim::failCall("SAA_sceneInitInternal", 1, 41);
    EXPECT_EQ(SAA_statusBarSet("one", 1), 0);
    EXPECT_EQ(SAA_sceneInitInternal("SDKv1.82.1"), 41);
    EXPECT_EQ(zrsim::lastCallStatus(), 41);
    EXPECT_EQ(zrsim::callNamesSince(mark), (std::vector<std::string>{"SAA_statusBarSet", "SAA_sceneInitInternal"}));
    EXPECT_EQ(zrsim::countCalls("SAA_errorSetFilter"), 1u);
    zrsim::clearFaults();
}

// The host calls plug-ins from one thread; a call from any other is refused and reported.
TEST_F(DriverTest, ACallFromAnotherThreadIsRefusedAndReported)
{
    HostStatus status = 0;
    std::thread other([&] { status = SAA_statusBarSet("from elsewhere", 1); });
    // The join comes before status is read, so the main thread sees the other thread's write
    // without a race.
    other.join();
    EXPECT_EQ(status, 9998);
    EXPECT_TRUE(zrsim::statusLog().empty());
    ASSERT_EQ(zrsim::violations().size(), 1u);
    EXPECT_NE(zrsim::violations()[0].find("SAA_statusBarSet"), std::string::npos);
    zrsim::reset();   // the violation was the point; the fixture checks the rest
}

TEST_F(DriverTest, LifeFollowsTheDialogsOutcome)
{
    for (const LifeCase& c : kLifeCases) {
        SCOPED_TRACE(c.name);
        // The first case leaves a live operator that still holds a block. Instances are cleaned up
        // while the host still knows them, and only then is the host reset for the next case.
        zrtest::cleanupAll();
        zrsim::reset();
        // Starts at a value the test does not expect, so the 0 checked below must have been
        // written by apply.
        HostStatus st = -1;
        Context& ctx = zrsim::apply(probeEffect(c.mode), {}, &st);
        EXPECT_EQ(st, 0);
        ASSERT_NE(zrsim::openDialog(ctx), nullptr);
        EXPECT_EQ(zrsim::openDialog(ctx)->name, "setup");
        EXPECT_EQ(zrsim::closeDialog(ctx, c.ok), c.status);
        EXPECT_EQ(zrtest::statusTexts(), c.shown);
        EXPECT_EQ(ctx.live, c.live);
        EXPECT_EQ(ctx.cleanedUp, !c.live);
        EXPECT_EQ(zrsim::openDialog(ctx), nullptr);
        EXPECT_EQ(zrsim::liveBlocks(), c.live ? 1 : 0);
    }
}

TEST_F(DriverTest, EffectWithoutSetupRunsInitAndIsDone)
{
    HostStatus st = -1;
    Context& ctx = zrsim::apply(quickEffect(), {}, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(zrtest::statusTexts(), std::vector<std::string>{"quick"});
    EXPECT_TRUE(ctx.cleanedUp);
    EXPECT_FALSE(ctx.live);
    // One entry, state 0: init ran once and nothing ran the instance again.
    EXPECT_EQ(ctx.stateHistory, std::vector<int16_t>{0});
}

TEST_F(DriverTest, RemovedInstanceIsStaleToThePlugins)
{
    Context& ctx = zrsim::apply(probeEffect(), {}, nullptr);
    ASSERT_EQ(zrsim::closeDialog(ctx, true), 0);
    int32_t state = -1;
    EXPECT_EQ(SAA_customContextGetState(handleOf(ctx), &state), 0);
    // The Context reference stays readable after removal, which the checks below rely on. To the
    // plug-in the handle is now as unknown as the made-up id 999: both give status 2. Running an
    // entry or removing again gives 1.
    EXPECT_EQ(zrsim::removeInstance(ctx), 0);
    EXPECT_EQ(zrtest::statusTexts().back(), "cleanup");
    EXPECT_EQ(SAA_customContextGetState(handleOf(ctx), &state), 2);
    EXPECT_EQ(SAA_customContextGetState(reinterpret_cast<CustomContext>(uintptr_t{999}), &state), 2);
    EXPECT_EQ(zrsim::runEntry(ctx, "update"), 1);
    EXPECT_EQ(zrsim::removeInstance(ctx), 1);
}

TEST_F(DriverTest, ApplyMakesIconArgumentsAndValues)
{
    zrsim::Element& a = zrsim::addModel(scene(), "a");
    zrsim::Element& b = zrsim::addModel(scene(), "b");
    // Model a is selected twice on purpose. Duplicates are kept in selection order, so the
    // instance gets three arguments: a, b, a.
    scene().selection = {{a.chapter, a.id}, {b.chapter, b.id}, {a.chapter, a.id}};
    zrsim::ApplyOptions options;
    // Takes the place of the "plain" that probeEffect gives MODE by default.
    options.values["MODE"] = Value::ofString("given");
    Context& ctx = zrsim::apply(probeEffect(), options, nullptr);
    CustomContext h = handleOf(ctx);

    int32_t n = -1;
    ASSERT_EQ(SAA_customContextGetNbArguments(h, &n), 0);
    EXPECT_EQ(n, 3);
    SceneHandle sc = zrsim::sceneHandleOf(scene());
    ElementHandle hb = zrsim::handleOf(scene(), b);
    // b goes after apply has recorded the arguments. The count stays 3 and the later argument
    // keeps its position; only b's slot reads back as an empty handle.
    ASSERT_EQ(SAA_elementDestroy(&sc, &hb), 0);
    ElementHandle args[4];
    for (ElementHandle& e : args) e = zrsim::emptyHandle();
    args[3].words[2] = 77;                         // past the count: left as it was
    ASSERT_EQ(SAA_customContextGetArguments(h, 4, args), 0);
    EXPECT_EQ(args[0].words[2], a.id);
    EXPECT_EQ(args[1].words[2], -1);               // its element has gone
    EXPECT_EQ(args[2].words[2], a.id);
    EXPECT_EQ(args[3].words[2], 77);

    ElementHandle icon = zrsim::emptyHandle();
    ASSERT_EQ(SAA_customContextGetIcon(h, &icon), 0);
    EXPECT_EQ(icon.words[1], zrsim::kChapterIcon);
    EXPECT_EQ(icon.words[2], ctx.icon);

    EXPECT_EQ(ctx.values["MODE"].s, "given");
    EXPECT_EQ(ctx.values["COUNT"].i, 42);          // written by setup through its bound item
}

TEST_F(DriverTest, ResultLinesHoldWhatWasSetAndAdded)
{
    zrsim::Element& a = zrsim::addModel(scene(), "a");
    zrsim::Element& b = zrsim::addModel(scene(), "b");
    Context& ctx = zrsim::apply(probeEffect(), {}, nullptr);
    CustomContext h = handleOf(ctx);
    ElementHandle ha = zrsim::handleOf(scene(), a), hb = zrsim::handleOf(scene(), b);
    ASSERT_EQ(SAA_customContextAddResult(h, 0, &ha), 0);
    ASSERT_EQ(SAA_customContextAddResult(h, 0, &hb), 0);
    ASSERT_EQ(SAA_customContextSetResult(h, 2, &hb), 0);
    ASSERT_EQ(SAA_customContextSetResult(h, 0, &hb), 0);
    // The nines show what was written: the fourth slot lies past the last line and must come back
    // as 0, not stay 9.
    int32_t lines = 0, total = 0, occ[4] = {9, 9, 9, 9};
    ASSERT_EQ(SAA_customContextGetNbResultLines(h, &lines), 0);
    ASSERT_EQ(SAA_customContextGetNbResults(h, &total), 0);
    ASSERT_EQ(SAA_customContextGetResultOccurrences(h, 4, occ), 0);
    EXPECT_EQ(lines, 3);
    EXPECT_EQ(total, 2);
    EXPECT_EQ(std::vector<int32_t>(occ, occ + 4), (std::vector<int32_t>{1, 0, 1, 0}));
    ElementHandle got[2];
    ASSERT_EQ(SAA_customContextGetResults(h, 2, got), 0);
    EXPECT_EQ(got[0].words[2], b.id);
    EXPECT_EQ(got[1].words[2], b.id);
}

// ---- Operators --------------------------------------------------------------------------------

TEST_F(DriverTest, FrameChangeUpdatesEveryOperatorInCreationOrder)
{
    Context& first = zrsim::apply(probeEffect(), {}, nullptr);
    // The two operators get different counts, 1 and 2, so the update texts below tell which
    // instance ran first.
    EXPECT_EQ(zrsim::setItem(first, 3, Value::ofInt(1)), 0);
    ASSERT_EQ(zrsim::closeDialog(first, true), 0);
    Context& second = zrsim::apply(probeEffect(), {}, nullptr);
    EXPECT_EQ(zrsim::setItem(second, 3, Value::ofInt(2)), 0);
    ASSERT_EQ(zrsim::closeDialog(second, true), 0);
    zrsim::apply(quickEffect(), {}, nullptr);          // not an operator: never updated

    size_t mark = zrsim::statusLog().size();
    EXPECT_EQ(zrsim::goToFrame(5), 0);
    EXPECT_EQ(scene().play.current, 5);
    EXPECT_EQ(shownSince(mark), (std::vector<std::string>{"update state 2 index 0 count 1",
                                                           "update state 2 index 0 count 2"}));

    mark = zrsim::statusLog().size();
    // State 14 and index 1 are handed to the entry point as given, and only the named instance
    // runs. On a frame change the same entry sees state 2 and index 0.
    EXPECT_EQ(zrsim::runEntry(second, "update", 14, 1), 0);
    EXPECT_EQ(shownSince(mark), std::vector<std::string>{"update state 14 index 1 count 2"});
    EXPECT_EQ(zrsim::runEntry(second, "init", 1), 0);
    EXPECT_EQ(zrtest::statusTexts().back(), "init state 1 count 2 mode plain");
}

// In "curve" mode init writes to a curve whose callback is registered. The callback must wait
// until the outermost host call returns, so its texts come after init's and not in the middle of
// it.
TEST_F(DriverTest, CurveCallbacksRunWhenTheOutermostCallReturns)
{
    Context& ctx = zrsim::apply(probeEffect("curve"), {}, nullptr);
    size_t mark = zrsim::statusLog().size();
    ASSERT_EQ(zrsim::closeDialog(ctx, true), 0);
    // Init's write brings one call, and the callback's own write one more.
    EXPECT_EQ(shownSince(mark), (std::vector<std::string>{"init state 0 count 42 mode curve",
                                                           "curve callback 1", "curve callback 2"}));

    // An animated custom value reads its curve.
    zrsim::Element* icon = zrsim::findElement(scene(), zrsim::kChapterIcon, ctx.icon);
    ASSERT_NE(icon, nullptr);
    // Custom values have one channel each, counted from the base in the order of the definition:
    // MODE is 0 and COUNT is 1.
    zrsim::Element* curve = zrsim::findCurve(scene(), *icon, zrsim::kChannelCustomValueBase + 1);
    ASSERT_NE(curve, nullptr);
    zrsim::addKey(scene(), *curve, 0.0f, 5.0f);
    // Clears the mark left by the test's own key, since the text expected below is the update
    // alone, with no curve callback. The update reads 5 from the key at time 0, not the stored 42.
    curve->curve.changed = false;
    mark = zrsim::statusLog().size();
    EXPECT_EQ(zrsim::goToFrame(3), 0);
    EXPECT_EQ(shownSince(mark), std::vector<std::string>{"update state 2 index 0 count 5"});

    ASSERT_EQ(zrsim::removeInstance(ctx), 0);
    EXPECT_TRUE(ctx.curveCallbacks.empty());
}

// ---- Dialogs and callbacks ---------------------------------------------------------------------

TEST_F(DriverTest, CallbacksFireOnUserActionsOnly)
{
    Context& ctx = zrsim::apply(probeEffect(), {}, nullptr);
    EXPECT_EQ(callbacksShown(), 0u);                   // setup's own Set and Select calls

    EXPECT_EQ(zrsim::setItem(ctx, 5, Value::ofInt(3)), 0);
    EXPECT_EQ(zrtest::statusTexts().back(), "callback 5");
    EXPECT_EQ(zrsim::openDialog(ctx)->items[5].i, 3);
    EXPECT_EQ(zrsim::pressItem(ctx, 5), 0);
    // Entries are given as 2, 0 but the callback reports 0 as the first: the selection is read in
    // list order, not in the order of picking.
    EXPECT_EQ(zrsim::selectEntries(ctx, 7, {2, 0}), 0);
    EXPECT_EQ(zrtest::statusTexts().back(), "callback 7 selected 2 first 0");
    EXPECT_EQ(zrsim::pressItem(ctx, 6), 0);            // no callback there
    // One each from setting item 5, pressing it and selecting in list 7. The press on item 6
    // succeeds but adds none.
    EXPECT_EQ(callbacksShown(), 3u);

    ASSERT_EQ(zrsim::closeDialog(ctx, true), 0);
    EXPECT_EQ(zrsim::pressItem(ctx, 5), 1);            // the dialog and its callbacks are gone
    EXPECT_EQ(callbacksShown(), 3u);

    // Edit opens a dialog with its own callback registrations; those made by setup do not carry
    // over. Closing it with OK keeps the instance live.
    ASSERT_EQ(zrsim::edit(ctx), 0);
    EXPECT_EQ(zrsim::pressItem(ctx, 5), 0);
    EXPECT_EQ(zrsim::pressItem(ctx, 7), 0);            // edit registered item 5 only
    EXPECT_EQ(callbacksShown(), 4u);
    EXPECT_EQ(zrsim::closeDialog(ctx, true), 0);
    EXPECT_TRUE(ctx.live);
}

TEST_F(DriverTest, PopupRunsItsSetupAndQueuedActions)
{
    Context& ctx = zrsim::apply(probeEffect(), {}, nullptr);
    // Queued before the press because the popup opens and closes inside the item's callback:
    // pressItem returns only when the popup is done. The action runs after the popup's setup,
    // hence the order of the three texts.
    zrsim::queuePopup("Probe Popup", [](Context& c) { zrsim::setItem(c, 4, Value::ofInt(8)); });
    size_t mark = zrsim::statusLog().size();
    EXPECT_EQ(zrsim::pressItem(ctx, 9), 0);
    EXPECT_EQ(shownSince(mark), (std::vector<std::string>{"popup setup", "popup item 4 value 8",
                                                           "callback 9 popup closed"}));
    EXPECT_EQ(ctx.values["COUNT"].i, 42);              // the popup's item 3 is its own
    ASSERT_NE(zrsim::openDialog(ctx), nullptr);
    EXPECT_EQ(zrsim::openDialog(ctx)->name, "setup");
    EXPECT_EQ(SAA_dialogPopup(handleOf(ctx), "No Such Popup"), 1);
}

TEST_F(DriverTest, BoundItemAndCustomValueAreOneValue)
{
    Context& ctx = zrsim::apply(probeEffect(), {}, nullptr);
    CustomContext h = handleOf(ctx);
    EXPECT_EQ(ctx.values["COUNT"].i, 42);
    // A number written to a bound item takes the kind of the custom value: 7.9 is cut to 7 and
    // COUNT stays an int. Text is refused with 1 and leaves the 7 in place.
    EXPECT_EQ(zrsim::setItem(ctx, 3, Value::ofFloat(7.9f)), 0);
    EXPECT_EQ(ctx.values["COUNT"].kind, Value::kInt);
    EXPECT_EQ(ctx.values["COUNT"].i, 7);
    EXPECT_EQ(zrsim::setItem(ctx, 3, Value::ofString("x")), 1);
    float f = 0.0f;
    EXPECT_EQ(SAA_dialogitemGetFloatValue(h, 3, &f), 0);
    EXPECT_EQ(f, 7.0f);

    CustomValueList list;
    ASSERT_EQ(SAA_customContextGetCustomValueList(h, &list), 0);
    int32_t i = 0;
    int16_t s = 0;
    EXPECT_EQ(SAA_cusvalGetIntValue(list, "COUNT", &i), 0);
    EXPECT_EQ(i, 7);
    EXPECT_EQ(SAA_cusvalGetStateValue(list, "COUNT", &s), 1);     // custom values do not convert
    EXPECT_EQ(SAA_cusvalGetIntValue(list, "count", &i), 1);       // keywords are exact
    char text[4];
    EXPECT_EQ(SAA_cusvalGetStringValue(list, "MODE", sizeof text, text), 0);
    EXPECT_STREQ(text, "pla");                                    // cut to the buffer

    ASSERT_EQ(zrsim::closeDialog(ctx, true), 0);
    EXPECT_EQ(zrtest::statusTexts().back(), "init state 0 count 7 mode plain");
    EXPECT_EQ(SAA_dialogitemSetIntValue(h, 3, 9), 0);             // bound: the instance's value
    EXPECT_EQ(ctx.values["COUNT"].i, 9);
    EXPECT_EQ(SAA_dialogitemSetIntValue(h, 20, 9), 1);            // unbound, and no dialog open
}

// One value written to a dialog item and what each getter must make of it. The as* fields are
// checked only when numberStatus is 0, and text only when textStatus is 0.
struct ItemCase {
    const char* name;
    int32_t item;
    Value written;              // int 0 and item 0: never written
    int32_t asInt;
    float asFloat;
    int16_t asState;
    HostStatus numberStatus;    // reading it as a number
    HostStatus textStatus;      // reading it as text
    const char* text;
};

// Numbers convert among themselves, with 2.75 cut to 2, but not to text, nor text to a number. A
// never-written item is the exception that reads both ways, as 0 and as an empty string.
const ItemCase kItemCases[] = {
    {"IntReadsAsFloatAndState", 20, Value::ofInt(5), 5, 5.0f, 5, 0, 1, ""},
    {"FloatTruncatesToInt", 21, Value::ofFloat(2.75f), 2, 2.75f, 2, 0, 1, ""},
    {"StateReadsAsInt", 22, Value::ofState(1), 1, 1.0f, 1, 0, 1, ""},
    {"TextIsNotANumber", 23, Value::ofString("abc"), 0, 0.0f, 0, 1, 0, "abc"},
    {"NeverWrittenReadsEmpty", 24, Value(), 0, 0.0f, 0, 0, 0, ""},
};

TEST_F(DriverTest, DialogItemsConvertBetweenNumbersOnly)
{
    // The setup dialog is left open for the whole test, because items 20 to 24 are bound to no
    // custom value and writing such an item fails with 1 once no dialog is open.
    Context& ctx = zrsim::apply(probeEffect(), {}, nullptr);
    CustomContext h = handleOf(ctx);
    for (const ItemCase& c : kItemCases) {
        SCOPED_TRACE(c.name);
        // Item 24 is skipped so that it stays unwritten; its Value() must not reach a setter.
        if (c.item != 24) {
            switch (c.written.kind) {
            case Value::kInt: ASSERT_EQ(SAA_dialogitemSetIntValue(h, c.item, c.written.i), 0); break;
            case Value::kFloat: ASSERT_EQ(SAA_dialogitemSetFloatValue(h, c.item, c.written.f), 0); break;
            case Value::kState: ASSERT_EQ(SAA_dialogitemSetStateValue(h, c.item, c.written.state), 0); break;
            case Value::kString: ASSERT_EQ(SAA_dialogitemSetStringValue(h, c.item, 0, c.written.s.c_str()), 0); break;
            }
        }
        // Preset to -1, which no case expects, so a getter that returns 0 without writing is
        // noticed.
        int32_t i = -1;
        float f = -1.0f;
        int16_t s = -1;
        EXPECT_EQ(SAA_dialogitemGetIntValue(h, c.item, &i), c.numberStatus);
        EXPECT_EQ(SAA_dialogitemGetFloatValue(h, c.item, &f), c.numberStatus);
        EXPECT_EQ(SAA_dialogitemGetStateValue(h, c.item, &s), c.numberStatus);
        if (c.numberStatus == 0) {
            EXPECT_EQ(i, c.asInt);
            EXPECT_EQ(f, c.asFloat);
            EXPECT_EQ(s, c.asState);
        }
        int32_t length = -1;
        EXPECT_EQ(SAA_dialogitemGetStringLength(h, c.item, 0, &length), c.textStatus);
        if (c.textStatus == 0) {
            char buffer[16] = "?";
            // The length leaves out the terminator, so one more is asked for: "abc" has length 3
            // and needs 4. The "?" put in the buffer shows that an empty text is really written.
            EXPECT_EQ(SAA_dialogitemGetStringValue(h, c.item, 0, length + 1, buffer), 0);
            EXPECT_STREQ(buffer, c.text);
        }
    }
    // An item whose sensitivity was never set reads 0, the usable state; 1 means greyed.
    int16_t grey = -1;
    EXPECT_EQ(SAA_dialogitemGetSensitivity(h, 30, &grey), 0);
    EXPECT_EQ(grey, 0);
    EXPECT_EQ(SAA_dialogitemSetSensitivity(h, 30, 1), 0);
    EXPECT_EQ(SAA_dialogitemGetSensitivity(h, 30, &grey), 0);
    EXPECT_EQ(grey, 1);
    // A pulldown nobody has set reports entry 0.
    int32_t entry = -1;
    EXPECT_EQ(SAA_pulldownGetSelected(h, 16, &entry), 0);
    EXPECT_EQ(entry, 0);
    EXPECT_EQ(SAA_pulldownSetSelected(h, 16, 3), 0);
    EXPECT_EQ(SAA_pulldownGetSelected(h, 16, &entry), 0);
    EXPECT_EQ(entry, 3);
}

// Reads the host's own dialog state, without a host call. The instance must have a dialog open, as
// openDialog gives null otherwise.
std::vector<std::string> entriesOf(Context& ctx, int32_t item) { return zrsim::openDialog(ctx)->lists[item].entries; }

// Asks for the count first to size the buffer. The checks are EXPECT and not ASSERT because a
// fatal assertion returns without a value and does not compile in a function that returns one.
std::vector<int32_t> selectedOf(CustomContext h, int32_t item)
{
    int32_t n = 0;
    EXPECT_EQ(SAA_textlistGetNbSelected(h, item, &n), 0);
    std::vector<int32_t> out(static_cast<size_t>(n), -1);
    EXPECT_EQ(SAA_textlistGetSelected(h, item, n, out.data()), 0);
    return out;
}

TEST_F(DriverTest, TextListsAreAddressedByPosition)
{
    Context& ctx = zrsim::apply(probeEffect(), {}, nullptr);   // item 7: a, b, c with b selected
    CustomContext h = handleOf(ctx);
    // With three entries, position 3 appends and 4 would leave a gap, so it is refused with status
    // 4. Destroying position 0 then shifts the rest down, leaving b, c, d, and position 3 is past
    // the end in turn.
    EXPECT_EQ(SAA_textlistCreateItem(h, 7, 4, "x"), 4);
    EXPECT_EQ(SAA_textlistCreateItem(h, 7, 3, "d"), 0);
    EXPECT_EQ(SAA_textlistDestroyItem(h, 7, 0), 0);
    EXPECT_EQ(SAA_textlistDestroyItem(h, 7, 3), 4);
    EXPECT_EQ(entriesOf(ctx, 7), (std::vector<std::string>{"b", "c", "d"}));
    EXPECT_EQ(selectedOf(h, 7), std::vector<int32_t>{0});          // the selection moved with b

    // Selecting 2 and 1 adds to the entry already selected, and the result reads back in ascending
    // order.
    const int32_t two[] = {2, 1};
    EXPECT_EQ(SAA_textlistSetSelected(h, 7, 1, 2, two), 0);
    EXPECT_EQ(selectedOf(h, 7), (std::vector<int32_t>{0, 1, 2}));
    // Position 3 does not exist, so the whole call is refused: the valid position 0 beside it is
    // not acted on either.
    const int32_t bad[] = {0, 3};
    EXPECT_EQ(SAA_textlistSetSelected(h, 7, 0, 2, bad), 4);
    EXPECT_EQ(selectedOf(h, 7), (std::vector<int32_t>{0, 1, 2}));
    // Going to single selection keeps the first of the selected entries. In that mode a call
    // naming 2 and then 1 ends with 1, the last one named.
    EXPECT_EQ(SAA_textlistSetSelectionMode(h, 7, kListSelectOne), 0);
    EXPECT_EQ(selectedOf(h, 7), std::vector<int32_t>{0});
    EXPECT_EQ(SAA_textlistSetSelected(h, 7, 1, 2, two), 0);
    EXPECT_EQ(selectedOf(h, 7), std::vector<int32_t>{1});

    int32_t length = -1;
    char text[4];
    EXPECT_EQ(SAA_dialogitemGetStringLength(h, 7, 2, &length), 0);
    EXPECT_EQ(length, 1);
    EXPECT_EQ(SAA_dialogitemGetStringValue(h, 7, 2, sizeof text, text), 0);
    EXPECT_STREQ(text, "d");
    EXPECT_EQ(SAA_dialogitemGetStringLength(h, 7, 3, &length), 4);
    EXPECT_EQ(SAA_textlistClear(h, 7), 0);
    int32_t n = -1;
    EXPECT_EQ(SAA_textlistGetNb(h, 7, &n), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(callbacksShown(), 0u);
}

// ---- Fault hooks -------------------------------------------------------------------------------

TEST(DriverViolations, CallThatIsNotSimulatedFailsLoudly)
{
    // This suite does without the DriverTest fixture since violations are what it expects, so each
    // test resets the host before and after itself.
    zrsim::reset();
    Context& ctx = zrsim::apply(probeEffect("unsimulated"), {}, nullptr);
    // Init makes the call and passes its 9999 on. To the host that is a failed init like any
    // other, so the instance is cleaned up and its block released.
    EXPECT_EQ(zrsim::closeDialog(ctx, true), 9999);
    ASSERT_EQ(zrsim::violations().size(), 1u);
    EXPECT_EQ(zrsim::violations()[0], "SAA_elementLoad: not simulated");
    EXPECT_TRUE(ctx.cleanedUp);
    EXPECT_EQ(zrsim::liveBlocks(), 0);
    zrsim::reset();
}

// A greyed, disabled or hidden item is out of the user's reach: acting on it is the test's error,
// while the plug-in's own calls on the item still work.
TEST(DriverViolations, AUserActionOnAnUnreachableItemIsRefused)
{
    struct Case {
        const char* what;
        zrsim::ItemFlags flags;
        const char* why;
    };
    // Default flags leave an item reachable; each of the three differs from them in one field.
    zrsim::ItemFlags greyed, disabled, hidden;
    greyed.sensitivity = 1;
    disabled.enabled = 0;
    hidden.visible = 0;
    const Case cases[] = {{"greyed", greyed, "greyed out"}, {"disabled", disabled, "disabled"}, {"hidden", hidden, "hidden"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zrsim::reset();
        Context& ctx = zrsim::apply(probeEffect(), {}, nullptr);
        // Set on the host's dialog directly, once setup has filled it. Items 5 and 7 both have
        // callbacks, so the zero callbacks below come from the refusal and not from a missing
        // registration.
        zrsim::openDialog(ctx)->flags[5] = c.flags;
        zrsim::openDialog(ctx)->flags[7] = c.flags;
        EXPECT_EQ(zrsim::pressItem(ctx, 5), 1);
        EXPECT_EQ(zrsim::setItem(ctx, 5, Value::ofInt(3)), 1);
        EXPECT_EQ(zrsim::selectEntries(ctx, 7, {0}), 1);
        EXPECT_EQ(callbacksShown(), 0u);
        // Each of the three refused actions reports a violation of its own.
        ASSERT_EQ(zrsim::violations().size(), 3u);
        EXPECT_EQ(zrsim::violations()[0], std::string("press on dialog item 5, which is ") + c.why + ": no user can reach it");
        // The plug-in's own Set call still reaches the item.
        CustomContext handle = handleOf(ctx);
        EXPECT_EQ(SAA_dialogitemSetIntValue(handle, 5, 9), 0);
        EXPECT_EQ(zrsim::openDialog(ctx)->items[5].i, 9);
        EXPECT_EQ(zrsim::closeDialog(ctx, false), 0);   // Cancel: cleanup frees the probe's record
        zrsim::reset();
    }
}

TEST_F(DriverTest, FailedPluginAllocationGivesNinetyFive)
{
    Context& ctx = zrsim::apply(probeEffect("alloc"), {}, nullptr);
    // Armed after apply, when setup has already allocated the probe's record, so the first
    // allocation from here on is the one init makes.
    zrsim::failAllocation(1);
    EXPECT_EQ(zrsim::closeDialog(ctx, true), 95);
    EXPECT_TRUE(zrtest::statusShown("Cannot alloc memory", kStatusError));
    EXPECT_TRUE(ctx.cleanedUp);
}

// The runtime's number formatter allocates and caches blocks of its own inside the plug-in; were
// those failed or counted, a plug-in that prints numbers would fail or leak in the tests alone.
TEST_F(DriverTest, NumberFormattingIsNotAPluginAllocation)
{
    const zrsim::EffectDefinition floats = zrtest::makeEffect("zr_probe", "Floats");
    HostStatus st = -1;
    zrsim::failAllocation(1);
    // The plug-in's own allocation fails and is the only one counted, so the count is 1. The fault
    // is then used up: the second run succeeds and brings the count to 2, one per run.
    zrsim::apply(floats, {}, &st);
    EXPECT_EQ(st, 95);
    EXPECT_EQ(zrsim::allocationCount(), 1u);
    EXPECT_EQ(zrsim::liveBlocks(), 0);

    zrsim::apply(floats, {}, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(zrsim::allocationCount(), 2u);
    EXPECT_EQ(zrsim::liveBlocks(), 0);
    // The long double's digits are the platform's own; the doubles' are pinned.
    char huge[700];
    // With ten decimals 1e600 takes about 612 characters, which fits the 700. A long double
    // without that range would print as infinity, and the check for more than 600 stops the test
    // there.
    ASSERT_GT(std::snprintf(huge, sizeof huge, "%.10Lf", 1e600L), 600);
    EXPECT_TRUE(zrtest::statusShown(
        "floats 0.1000000000 -0.0000002500 123456789.1250000000 "
        "1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371375080"
        "4478640437044438328838781769425232353604305756447921847867069828483872009265758037378302337947"
        "8809005936895323497079994508111903896764088007465274278014249457925878882005684283811566947219"
        "6386865459400540160.0000000000 " + std::string(huge)))
        << zrtest::statusDump();
}

TEST_F(DriverTest, InjectedHostFailureReachesThePlugin)
{
    Context& ctx = zrsim::apply(probeEffect(), {}, nullptr);
    // Setup has already run, so the first read of an int custom value after this point is init's.
    // The probe returns the 41 unchanged, and the host treats it as a failed init.
    zrsim::failCall("SAA_cusvalGetIntValue", 1, 41);
    EXPECT_EQ(zrsim::closeDialog(ctx, true), 41);
    EXPECT_TRUE(ctx.cleanedUp);
}

// ---- The sweeps ----------------------------------------------------------------------------------

void selectOneModel()
{
    // Gives the swept effect one selected model, so that it has an argument to work on.
    zrsim::Scene& s = zrsim::currentScene();
    zrsim::Element& m = zrsim::addModel(s, "m");
    s.selection.push_back({m.chapter, m.id});
}

// The quick effect has no dialog, so apply's status covers its whole run. It is returned as it is,
// since the sweep compares it with the status it injected.
HostStatus applyQuick()
{
    HostStatus st = -1;
    zrsim::apply(quickEffect(), {}, &st);
    return st;
}

TEST_F(DriverTest, SweepFailsEveryHostCallInTurn)
{
    // Each call is failed in turn and its status must come back from applyQuick. The status bar is
    // declared as an exception because the probe ignores what that call returns.
    zrtest::SweepCounts counts =
        zrtest::sweepHostCalls(selectOneModel, applyQuick, zrtest::expectInjected({zrtest::ignoredCall("SAA_statusBarSet")}));
    EXPECT_EQ(counts.status, 0);
    EXPECT_EQ(counts.calls, 5u);   // status bar, value list, COUNT, icon, argument count
}

TEST_F(DriverTest, SweepFailsEveryAllocationInTurn)
{
    zrtest::SweepCounts counts = zrtest::sweepAllocations(selectOneModel, applyQuick);
    EXPECT_EQ(counts.allocations, 2u);
}

// The macro passes only if the sweep raises exactly one non-fatal failure containing the given
// text. It therefore proves that the sweep notices a dropped status, and that the status bar is
// the one call that needs the exception.
TEST_F(DriverTest, SweepReportsASwallowedStatus)
{
    // Without the declared exception the probe's ignored status-bar call is caught.
    EXPECT_NONFATAL_FAILURE(zrtest::sweepHostCalls(selectOneModel, applyQuick), "must come back unchanged");
}

}  // namespace
