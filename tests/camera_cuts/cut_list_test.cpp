// The cut list: numbers, default names, lines, proxies with their names, removal and release.
#include "cuts_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// M_PI is not standard C++ and the Windows build does not define it.
constexpr double kPi = 3.14159265358979323846;

using cutstest::handle;

class CutListTest : public CutsInstanceTest {
protected:
    // The third word of a handle is the element's id, and only the model chapter is searched.
    zrsim::Element* element(const ElementHandle& h) { return zrsim::findElement(scene(), kChapterModel, h.words[2]); }
};

TEST_F(CutListTest, NewCutsAreNumberedNamedAndListed)
{
    // A new cut starts at the frame current when it is made, so this has to be set before the
    // first cut.
    scene().play.current = 12;
    CutEntry* first = newCutEntry(instance, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->number, 1);
    EXPECT_STREQ(first->name, "Camera   1");
    EXPECT_EQ(first->startFrame, 12);
    EXPECT_EQ(first->on, 1);
    EXPECT_STREQ(first->line, "    12 Camera   1      ");
    // Three digits fill the number's column completely, which gives "Camera 123" without padding
    // and a name of exactly ten characters.
    instance->nextNumber = 123;
    CutEntry* second = newCutEntry(instance, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->name, "Camera 123");
    EXPECT_EQ(second->listPosition, 1);
    EXPECT_EQ(instance->cutCount, 2);
    EXPECT_EQ(instance->head, first);
    EXPECT_EQ(instance->tail, second);
}

TEST_F(CutListTest, ATakenDefaultNameUsesUpItsNumber)
{
    CutEntry* renamed = newCutEntry(instance, 1);
    ASSERT_NE(renamed, nullptr);
    // The first cut keeps number 1 but now holds the name that number 2 would produce. The next
    // cut therefore passes over 2, takes 3, and leaves 4 as the number to follow.
    std::strcpy(renamed->name, "Camera   2");
    CutEntry* cut = newCutEntry(instance, 1);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->number, 3);
    EXPECT_STREQ(cut->name, "Camera   3");
    EXPECT_EQ(instance->nextNumber, 4);
}

// After 999 the lowest free number comes next, and numbers in use are always skipped: two cuts
// never share the number that ties each to its group null.
struct WrapCase {
    int32_t next;
    std::vector<int32_t> inUse;
    int32_t expected;
};
// With 1000 to come and 1, 2 and 4 in use, the count wraps to 1 and stops at 3. Zero and negative
// values restart at 1 as well, so -3 with 1 in use gives 2.
const WrapCase kWrapCases[] = {
    {1000, {}, 1},
    {1000, {1, 2, 4}, 3},
    {5, {5, 6}, 7},
    {999, {999}, 1},
    {-3, {1}, 2},
    {0, {}, 1},
};

TEST_F(CutListTest, NextNumberSkipsNumbersInUseAndWrapsAfter999)
{
    for (const WrapCase& c : kWrapCases) {
        SCOPED_TRACE("next " + std::to_string(c.next));
        for (int32_t number : c.inUse) {
            CutEntry* cut = newCutEntry(instance, 0);
            ASSERT_NE(cut, nullptr);
            // The number is overwritten after creation, so what the cut was given at first plays
            // no part in the case. The loop at the end empties the list again for the next case.
            cut->number = number;
        }
        instance->nextNumber = c.next;
        wrapCutNumber(instance);
        EXPECT_EQ(instance->nextNumber, c.expected);
        while (instance->head) removeCutEntry(instance, instance->head, 0);
    }
}

TEST_F(CutListTest, ANewCutNeverTakesTheNumberOfACutInUse)
{
    CutEntry* a = newCutEntry(instance, 1);
    CutEntry* b = newCutEntry(instance, 1);
    ASSERT_TRUE(a && b);
    // Renaming frees the name "Camera   2" while the number 2 stays in use. The wrap from 1000
    // must then pass 1 and 2 and end at 3, which shows that numbers are checked as well as names.
    std::strcpy(b->name, "Wide");
    instance->nextNumber = 1000;
    CutEntry* c = newCutEntry(instance, 1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->number, 3);
    EXPECT_STREQ(c->name, "Camera   3");
}

TEST_F(CutListTest, TheIconHas142PointsAsDrawn)
{
    VertexRecord points[kIconPointCount];
    buildCutIconPoints(points);
    // Indices count from one, hence the subtraction when the array is read.
    struct Point { int index; double x, y, z; };
    // The sampled points are mostly corners, where one outline ends and the next begins. Points 18
    // and 28 coincide because that outline closes on itself. The cosine and sine entries lie on
    // circles about y -0.000497, z 0.002087: point 71, at -234 degrees and radius 0.225, comes to
    // about y -0.13275, z 0.18412.
    const Point expected[] = {
        {1, -1.210227, 0.469502, -0.242606}, {17, 0.013017, -0.001887, 0.25},
        {18, 0.014790, -0.000497, 0.177087}, {28, 0.014790, -0.000497, 0.177087},
        {29, 0.364790, -0.000497, 0.177087}, {30, 0.364790, 0.102363, 0.143667},
        {31, 0.014790, 0.102363, 0.143667},  {49, 0.364790, -0.000497, 0.177087},
        {50, 0.464790, -0.000497, 0.227087}, {71, 0.464790, -0.000497 + 0.225 * std::cos(-234 * kPi / 180), 0.002087 + 0.225 * std::sin(-234 * kPi / 180)},
        {91, 0.664790, -0.000497, 0.227087}, {112, 0.714790, -0.000497, 0.277087},
        {133, 0.814790, -0.000497, 0.277087}, {134, 0.814790, -0.000497 + 0.275 * std::cos(-234 * kPi / 180), 0.002087 + 0.275 * std::sin(-234 * kPi / 180)},
        {142, 0.814790, -0.000497 + 0.275 * std::cos(54 * kPi / 180), 0.002087 + 0.275 * std::sin(54 * kPi / 180)},
    };
    for (const Point& p : expected) {
        SCOPED_TRACE("point " + std::to_string(p.index));
        const VertexRecord& v = points[p.index - 1];
        EXPECT_NEAR(v.x, p.x, 1e-5);
        EXPECT_NEAR(v.y, p.y, 1e-5);
        EXPECT_NEAR(v.z, p.z, 1e-5);
        EXPECT_EQ(v.w, 0.0);
    }
}

TEST_F(CutListTest, ANewCutGetsItsProxyUnderCamData)
{
    CutEntry* cut = newCutEntry(instance, 1);
    ASSERT_NE(cut, nullptr);
    zrsim::Element* icon = element(cut->proxy[kProxyIcon]);
    zrsim::Element* interest = element(cut->proxy[kProxyInterest]);
    zrsim::Element* group = element(cut->proxy[kProxyGroup]);
    ASSERT_TRUE(icon && interest && group);
    EXPECT_EQ(icon->modelType, kModelCurve);
    EXPECT_EQ(icon->vertices.size(), 142u);
    EXPECT_EQ(group->parent, cuts.camData->id);
    EXPECT_EQ(icon->parent, group->id);
    EXPECT_EQ(interest->parent, group->id);
    // The default name ends in a digit, so the icon gains an underscore and the two nulls carry
    // two in a row.
    EXPECT_EQ(icon->name, "Camera   1_");
    EXPECT_EQ(interest->name, "Camera   1__int");
    EXPECT_EQ(group->name, "Camera   1__null");
    EXPECT_EQ(icon->wireType, 1);
    const int32_t one = 1;
    // The group null stores the cut's number as four bytes in the machine's own order; this is
    // what ties the null to its cut when a scene is loaded again.
    EXPECT_EQ(cutstest::stored(*group, "CameraData03"),
              std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(&one), reinterpret_cast<const uint8_t*>(&one) + 4));
    bool tied = false;
    // The relation has a direction: the interest null is on the first side and the icon on the
    // second, so a swapped pair would not count.
    for (const zrsim::Relation& r : scene().relations)
        tied |= r.type == 116 && r.aId == interest->id && r.bId == icon->id;
    EXPECT_TRUE(tied);
    // The icon stands at the camera, the interest null at its interest.
    EXPECT_NEAR(icon->statics[kFcurveTranslationZ], 10.0f, 1e-4);
}

TEST_F(CutListTest, RefusedNamesAreRetriedAtTheCutNamesEnd)
{
    CutEntry* cut = newCutEntry(instance, 1);
    ASSERT_NE(cut, nullptr);
    std::strcpy(cut->name, "Shot");
    // The arguments are the call's name, which coming call fails, and the status it returns. The
    // retry puts an "a" at the cut name's end, and since the icon's accepted name is the base for
    // the nulls, they become "Shota_int" and "Shota_null".
    zrsim::failCall("SAA_elementSetName", 1, 1);   // the icon's first try
    nameCutProxy(&instance->scene, cut);
    EXPECT_EQ(element(cut->proxy[kProxyIcon])->name, "Shota");
    EXPECT_EQ(element(cut->proxy[kProxyInterest])->name, "Shota_int");
    EXPECT_EQ(element(cut->proxy[kProxyGroup])->name, "Shota_null");
    zrsim::failCall("SAA_elementSetName", 2, 1);   // the interest's first try
    std::strcpy(cut->name, "Wide");
    nameCutProxy(&instance->scene, cut);
    // Here the "a" replaces the underscore at index 4, turning "Wide_int" into "Wideaint". The
    // change stays with the interest, so the group is still named from "Wide".
    EXPECT_EQ(element(cut->proxy[kProxyInterest])->name, "Wideaint");
    EXPECT_EQ(element(cut->proxy[kProxyGroup])->name, "Wide_null");
    std::strcpy(cut->name, "Close_up10");
    nameCutProxy(&instance->scene, cut);
    EXPECT_EQ(element(cut->proxy[kProxyIcon])->name, "Close_up10_");
    EXPECT_EQ(element(cut->proxy[kProxyGroup])->name, "Close_up10__null");
}

TEST_F(CutListTest, ACutWhoseProxyFailsLeavesTheListAndTheCount)
{
    CutEntry* kept = newCutEntry(instance, 1);
    ASSERT_NE(kept, nullptr);
    // Each call fails at a different stage of building the proxy, after the entry may already have
    // been linked. Whatever the stage, the count, the tail and the last next pointer must return
    // to the state before the call.
    const char* steps[] = {"SAA_splineCreate", "SAA_modelSetParent", "SAA_relationCreate", "SAA_modelSetMatrix"};
    for (const char* step : steps) {
        SCOPED_TRACE(step);
        zrsim::failCall(step, 1, 7);
        EXPECT_EQ(newCutEntry(instance, 1), nullptr);
        EXPECT_EQ(instance->cutCount, 1);
        EXPECT_EQ(listLength(), 1);
        EXPECT_EQ(instance->tail, kept);
        EXPECT_EQ(kept->next, nullptr);
        // Faults are cleared after each step so that one cannot carry over into the next.
        zrsim::clearFaults();
    }
}

TEST_F(CutListTest, RemovingACutRenumbersAndAFailedDestroyStillRemovesIt)
{
    CutEntry* a = newCutEntry(instance, 1);
    CutEntry* b = newCutEntry(instance, 1);
    CutEntry* c = newCutEntry(instance, 1);
    ASSERT_TRUE(a && b && c);
    // The id is copied out first, so that the entry need not be read once it has been removed.
    const int32_t groupOfA = a->proxy[kProxyGroup].words[2];
    EXPECT_EQ(removeCutEntry(instance, a, 1), 0);
    EXPECT_EQ(zrsim::findElement(scene(), kChapterModel, groupOfA), nullptr);
    EXPECT_EQ(instance->head, b);
    // Positions close up behind a removed head: b moves from 1 to 0 and c from 2 to 1.
    EXPECT_EQ(b->listPosition, 0);
    EXPECT_EQ(c->listPosition, 1);
    zrsim::failCall("SAA_modelDestroyBranch", 1, 7);
    // The host's status is passed on, yet the entry still goes. A caller must not take a nonzero
    // result to mean that the cut is still listed.
    EXPECT_EQ(removeCutEntry(instance, c, 1), 7);
    EXPECT_EQ(instance->cutCount, 1);
    EXPECT_EQ(listLength(), 1);
    EXPECT_EQ(instance->tail, b);
}

TEST_F(CutListTest, LinesMarkTheCurrentCutAndTheCutsThatAreOff)
{
    CutEntry* cut = newCutEntry(instance, 1);
    ASSERT_NE(cut, nullptr);
    std::strcpy(cut->name, "Wide");
    cut->startFrame = 1234;
    cut->on = 0;
    // The current mark is read when the line is formatted, so currentCut has to be set before the
    // call.
    instance->currentCut = cut;
    formatCutLine(instance, cut);
    EXPECT_STREQ(cut->line, "X 1234 Wide       (off)");
    EXPECT_EQ(findCutAtPosition(instance, 0), cut);
    EXPECT_EQ(findCutAtPosition(instance, 1), nullptr);
    EXPECT_EQ(cutNameIsUnique(instance, "Wide"), 0);
    // Names are compared with regard to case, so "wide" is still free beside "Wide".
    EXPECT_EQ(cutNameIsUnique(instance, "wide"), 1);
}

TEST_F(CutListTest, ShowingACutMovesTheSelectionToItsIcon)
{
    CutEntry* a = newCutEntry(instance, 1);
    CutEntry* b = newCutEntry(instance, 1);
    ASSERT_TRUE(a && b);
    // The third argument is the cut shown until now and the fourth the one to show. NULL stands
    // for none on either side, as here at the start and below where the selection is emptied.
    ASSERT_EQ(showCutSelection(instance, 0, NULL, a), 0);
    ASSERT_EQ(showCutSelection(instance, 0, a, b), 0);
    ASSERT_EQ(scene().selection.size(), 1u);
    EXPECT_EQ(scene().selection[0].id, b->proxy[kProxyIcon].words[2]);
    EXPECT_EQ(instance->shownCut, b);
    ASSERT_EQ(showCutSelection(instance, 0, b, NULL), 0);
    EXPECT_TRUE(scene().selection.empty());
    EXPECT_EQ(instance->shownCut, nullptr);
}

}  // namespace
