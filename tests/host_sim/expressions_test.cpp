// The simulated host's expressions: what an expression holds, how an element's expressions are
// listed and read, and how they go.
#include "host_fixture.h"
#include "sim.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zrsim::Element;

// These tests create expressions on elements of the fixture's scene through the SAA calls, then
// check them either through further SAA calls or on the simulated element behind the handle. The
// two helpers carry most of the traffic: one creates an expression and checks the status, the
// other counts and then fetches the expressions that drive an element. Handles are compared by
// words[2], which holds the element's id, while words[1] holds its chapter. Refused calls are
// checked by their exact status number.
class ExpressionsTest : public HostTest {
protected:
    SceneHandle sh() { return zrsim::sceneHandleOf(scene()); }
    // Variables are named from a fixed pair, so values may hold at most two entries. With no
    // values both arrays go in as null with a count of 0. A test that expects a refusal passes the
    // status as the last argument.
    ElementHandle create(const Element& e, const char* parameter, std::vector<const char*> values, const char* text,
                         HostStatus expected = 0)
    {
        SceneHandle s = sh();
        ElementHandle eh = zrsim::handleOf(scene(), e);
        const char* const names[2] = {"A", "B"};
        ElementHandle x = zrsim::emptyHandle();
        EXPECT_EQ(SAA_expressionCreate(&s, &eh, parameter, static_cast<int32_t>(values.size()),
                                       values.empty() ? nullptr : names, values.empty() ? nullptr : values.data(),
                                       text, &x),
                  expected);
        return x;
    }
    // The count starts at -1 and is clamped before it sizes the vector, so a failed count call
    // gives an empty list instead of a huge allocation. EXPECT is used because ASSERT cannot
    // return from a function with a result.
    std::vector<ElementHandle> listed(const Element& e)
    {
        SceneHandle s = sh();
        ElementHandle eh = zrsim::handleOf(scene(), e);
        int32_t k = -1;
        EXPECT_EQ(SAA_elementGetNbExpressions(&s, &eh, 0, 0, &k), 0);
        std::vector<ElementHandle> out(static_cast<size_t>(k > 0 ? k : 0));
        EXPECT_EQ(SAA_elementGetExpressions(&s, &eh, 0, 0, k, out.data()), 0);
        return out;
    }
};

TEST_F(ExpressionsTest, AnExpressionHoldsExactlyWhatItWasGiven)
{
    Element& focus = zrsim::addModel(scene(), "Focus");
    // The blanks at both ends of the text are deliberate: the comparison below fails if the host
    // trims or reformats it.
    ElementHandle x = create(focus, "etrnx", {"Far_Focus.etrnx", "-ctr_dist_cam(Focus.)"}, " cond((A > B), A, B ) ");
    Element* e = zrsim::findElement(scene(), zrsim::kChapterExpression, x.words[2]);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->drivenId, focus.id);
    EXPECT_EQ(e->parameter, "etrnx");
    EXPECT_EQ(e->variableNames, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(e->variableValues, (std::vector<std::string>{"Far_Focus.etrnx", "-ctr_dist_cam(Focus.)"}));
    EXPECT_EQ(e->text, " cond((A > B), A, B ) ");
}

TEST_F(ExpressionsTest, AnElementListsTheExpressionsThatDriveItInCreationOrder)
{
    Element& cam = zrsim::addCamera(scene(), "cam");
    Element& other = zrsim::addModel(scene(), "other");
    ElementHandle first = create(cam, "cmfnfc", {}, "1");
    create(other, "etrnx", {}, "2");
    ElementHandle second = create(cam, "cmfnfc", {}, "3");   // beside the first, not instead
    std::vector<ElementHandle> xs = listed(cam);
    ASSERT_EQ(xs.size(), 2u);
    EXPECT_EQ(xs[0].words[2], first.words[2]);
    EXPECT_EQ(xs[1].words[2], second.words[2]);

    SceneHandle s = sh();
    ElementHandle ch = zrsim::handleOf(scene(), cam);
    int32_t k = 0;
    // Status 4 answers a 1 in the third argument, where the calls that succeed pass 0.
    EXPECT_EQ(SAA_elementGetNbExpressions(&s, &ch, 1, 0, &k), 4);
    // The camera has two expressions, so a request for three is refused, not partly filled.
    ElementHandle three[3];
    EXPECT_EQ(SAA_elementGetExpressions(&s, &ch, 0, 0, 3, three), 4);
}

TEST_F(ExpressionsTest, TheDrivenTrackIsReadInTwoCalls)
{
    Element& cam = zrsim::addCamera(scene(), "cam");
    ElementHandle x = create(cam, "cmfcoc", {"Max_Out_Focus.scaly", "Max_Out_Focus.scalz"}, "MAX( A, B )");
    SceneHandle s = sh();
    int32_t m = 0;
    // The third argument picks the side: 1 counts the driven element, 0 the variables.
    ASSERT_EQ(SAA_expressionGetNbElements(&s, &x, 1, &m), 0);
    EXPECT_EQ(m, 1);
    ASSERT_EQ(SAA_expressionGetNbElements(&s, &x, 0, &m), 0);
    EXPECT_EQ(m, 2);   // the variables
    int32_t length = 0;
    ASSERT_EQ(SAA_expressionGetTracknameLengths(&s, &x, 1, 1, &length), 0);
    EXPECT_EQ(length, 6);
    char buffer[7] = {};
    char* names[1] = {buffer};
    // The reported length leaves out the terminator, so "cmfcoc" gives 6 and needs a buffer of 7.
    int32_t size = length + 1;
    ElementHandle driven = zrsim::emptyHandle();
    ASSERT_EQ(SAA_expressionGetElements(&s, &x, 1, 1, &size, &driven, names), 0);
    EXPECT_STREQ(buffer, "cmfcoc");
    EXPECT_EQ(driven.words[2], cam.id);
    EXPECT_EQ(driven.words[1], kChapterCamera);
    // A short buffer is cut, never overrun; more entries than there are is a bad count.
    size = 4;
    ASSERT_EQ(SAA_expressionGetElements(&s, &x, 1, 1, &size, &driven, names), 0);
    EXPECT_STREQ(buffer, "cmf");
    EXPECT_EQ(SAA_expressionGetTracknameLengths(&s, &x, 1, 2, &length), 4);
    ElementHandle notExpression = zrsim::handleOf(scene(), cam);
    EXPECT_EQ(SAA_expressionGetNbElements(&s, &notExpression, 1, &m), 3);
}

TEST_F(ExpressionsTest, RefusesWhatCannotBeAnExpression)
{
    Element& e = zrsim::addModel(scene(), "e");
    // A null parameter or text gives 4, whereas an empty parameter string gives 1.
    create(e, nullptr, {}, "0", 4);
    create(e, "etrnx", {}, nullptr, 4);
    create(e, "", {}, "0", 1);
    SceneHandle s = sh();
    ElementHandle empty = zrsim::emptyHandle();
    ElementHandle x;
    EXPECT_EQ(SAA_expressionCreate(&s, &empty, "etrnx", 0, nullptr, nullptr, "0", &x), 2);
    EXPECT_TRUE(listed(e).empty());
}

TEST_F(ExpressionsTest, ExpressionsGoOneByOneOrWithTheElementTheyDrive)
{
    Element& a = zrsim::addModel(scene(), "a");
    Element& b = zrsim::addModel(scene(), "b");
    ElementHandle x = create(a, "etrnx", {}, "0");
    create(a, "etrny", {}, "0");
    create(b, "etrnx", {}, "0");
    SceneHandle s = sh();
    ASSERT_EQ(SAA_elementDestroy(&s, &x), 0);
    EXPECT_EQ(listed(a).size(), 1u);
    ElementHandle ha = zrsim::handleOf(scene(), a);
    ASSERT_EQ(SAA_elementDestroy(&s, &ha), 0);
    EXPECT_EQ(listed(b).size(), 1u);
    int32_t alive = 0;
    // The slots are scanned directly because a's handle is no longer usable for listing. Of three
    // expressions one was destroyed by itself and one went with a, which leaves b's.
    for (auto& slot : scene().elements[zrsim::kChapterExpression])
        if (slot && slot->alive) ++alive;
    EXPECT_EQ(alive, 1);
}

}  // namespace
