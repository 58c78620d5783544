// Character creation: the click rectangles of its controls, the attribute limits, the class
// buttons and the head, body, face and colour choices, the create button's readiness, the name
// refusals and the creation request as it is queued.
#include "tests/ui/PreGameCharacterFixture.h"

namespace {

class CharacterCreateTest : public chartest::CharacterScreenTest {
protected:
    void SetUp() override {
        chartest::CharacterScreenTest::SetUp();
        OpenCreation(1);
    }

    // The creation screen opened on an empty slot, as Start on that slot opens it.
    void OpenCreation(int slot) {
        g_iGamePhase = 3;
        g_iGameState = 31;
        g_iSelectedCharSlot = slot;
        memset(&g_aCharSlots[slot], 0, sizeof g_aCharSlots[slot]);
        g_iPressedButton = 1;
        CharSelectLButtonUp();
        g_iPressedButton = 0;
        ASSERT_EQ(g_iGameState, 40);
    }

    void TypeName(const char* text) { m_aBox[EDITBOX_CHAR_NAME].InsertText(text); }

    // The attribute bytes at record offsets 56 to 59.
    static std::vector<int> Attributes(int slot) {
        const BYTE* record = reinterpret_cast<const BYTE*>(&g_aCharSlots[slot]);
        return {record[56], record[57], record[58], record[59]};
    }

    // The controls' centres.
    static constexpr int kPlusX = 716;
    static void ClassButton(int button) {
        static const int kY[5] = {140, 200, 250, 300, 360};
        Click(400, kY[button - 1]);
    }
    static void FaceButton() { Click(520, 130); }
    static void HeadBack() { Click(475, 160); }
    static void HeadForward() { Click(570, 160); }
    static void CreateButton() { Click(630, 460); }
    static void CancelButton() { Click(710, 465); }
    // Control 1 to 8 of the attribute column.
    static void AttributeControl(int control) {
        static const int kY[8] = {135, 150, 175, 190, 215, 230, 255, 270};
        Click(kPlusX, kY[control - 1]);
    }
};

struct CreatePoint {
    int x, y;
    int held;         // held control after the press
    int button;       // pressed button after the press
    int classButton;  // class button chosen by the press, 0 none
};

TEST_F(CharacterCreateTest, ControlRectangles) {
    static const CreatePoint kPoints[] = {
        // Attribute column x 710..723: eight buttons with gaps between them.
        {710, 129, 1, 0, 0}, {723, 142, 1, 0, 0}, {716, 143, 0, 0, 0}, {716, 145, 2, 0, 0},
        {716, 158, 2, 0, 0}, {716, 169, 3, 0, 0}, {716, 198, 4, 0, 0}, {716, 209, 5, 0, 0},
        {716, 238, 6, 0, 0}, {716, 249, 7, 0, 0}, {716, 278, 8, 0, 0}, {716, 279, 0, 0, 0},
        {709, 130, 0, 0, 0}, {724, 130, 0, 0, 0},
        // Face or colour, head back, head forward.
        {516, 126, 11, 0, 0}, {529, 139, 11, 0, 0}, {515, 130, 0, 0, 0}, {530, 139, 0, 0, 0},
        {468, 153, 9, 0, 0}, {481, 166, 9, 0, 0}, {482, 160, 0, 0, 0}, {475, 167, 0, 0, 0},
        {565, 153, 10, 0, 0}, {578, 166, 10, 0, 0}, {564, 160, 0, 0, 0},
        // Class buttons x 339..455.
        {339, 122, 0, 0, 1}, {455, 164, 0, 0, 1}, {400, 165, 0, 0, 0}, {400, 177, 0, 0, 2},
        {400, 219, 0, 0, 2}, {400, 233, 0, 0, 3}, {400, 275, 0, 0, 3}, {400, 287, 0, 0, 4},
        {400, 329, 0, 0, 4}, {400, 330, 0, 0, 5}, {400, 382, 0, 0, 5}, {400, 383, 0, 0, 0},
        {338, 140, 0, 0, 0}, {456, 140, 0, 0, 0},
        // Create and cancel; the attribute column's x over the cancel button is cancel.
        {598, 447, 0, 1, 0}, {662, 481, 0, 1, 0}, {597, 460, 0, 0, 0}, {630, 482, 0, 0, 0},
        {683, 449, 0, 2, 0}, {744, 482, 0, 2, 0}, {683, 448, 0, 0, 0}, {745, 460, 0, 0, 0},
        {716, 460, 0, 2, 0},
    };
    for (const CreatePoint& p : kPoints) {
        SCOPED_TRACE(testing::Message() << "point " << p.x << ", " << p.y);
        g_iCreateClassButton = 0;
        g_iSelectedClass = 0;
        g_iCreateClassRow = 0;
        g_iPressedButton = 0;
        g_iCreateHeldControl = 0;
        Press(p.x, p.y);
        EXPECT_EQ(g_iCreateHeldControl, p.held);
        EXPECT_EQ(g_iPressedButton, p.button);
        EXPECT_EQ(g_iCreateClassButton, p.classButton);
        ClearInputState();
    }
}

TEST_F(CharacterCreateTest, AttributesStayWithinOneToNineAndThePoints) {
    // Every attribute starts at 5 with no points to spend: plus does nothing yet.
    EXPECT_EQ(Attributes(1), (std::vector<int>{5, 5, 5, 5}));
    AttributeControl(1);
    EXPECT_EQ(Attributes(1), (std::vector<int>{5, 5, 5, 5}));
    EXPECT_EQ(g_iCreatePointsLeft, 0);

    // Screen rows are offsets 56, 57, 59, 58: minus on the first row frees a point, plus on the
    // third row spends it on offset 59.
    AttributeControl(2);
    EXPECT_EQ(Attributes(1), (std::vector<int>{4, 5, 5, 5}));
    EXPECT_EQ(g_iCreatePointsLeft, 1);
    AttributeControl(5);
    EXPECT_EQ(Attributes(1), (std::vector<int>{4, 5, 5, 6}));
    EXPECT_EQ(g_iCreatePointsLeft, 0);
    AttributeControl(8);
    EXPECT_EQ(Attributes(1), (std::vector<int>{4, 5, 4, 6}));
    AttributeControl(3);
    EXPECT_EQ(Attributes(1), (std::vector<int>{4, 6, 4, 6}));

    // Down to 1 and no further; the points freed on the way.
    for (int i = 0; i < 6; ++i) AttributeControl(2);
    EXPECT_EQ(Attributes(1)[0], 1);
    EXPECT_EQ(g_iCreatePointsLeft, 3);
    // Up to 9 and no further, even with points left.
    g_iCreatePointsLeft = 10;
    for (int i = 0; i < 6; ++i) AttributeControl(7);
    EXPECT_EQ(Attributes(1)[2], 9);
    EXPECT_EQ(g_iCreatePointsLeft, 5);
}

TEST_F(CharacterCreateTest, ClassButtonsTakeTheirRowOfTheClassTable) {
    struct Expected {
        int button, cls, row, body, head, colour;
    };
    static const Expected kRows[] = {
        {1, 1, 2, 2, 0, 5}, {2, 2, 3, 3, 0, 0}, {3, 3, 4, 4, 10, 3}, {4, 4, 5, 5, 10, 0}, {5, 9, 6, 19, 21, 0},
    };
    for (const Expected& e : kRows) {
        SCOPED_TRACE(e.button);
        g_iCreateFace = 4;
        g_fCreateTurntable = 3.0f;
        ClassButton(e.button);
        EXPECT_EQ(g_iSelectedClass, e.cls);
        EXPECT_EQ(g_iCreateClassButton, e.button);
        EXPECT_EQ(g_iCreateClassRow, e.row);
        EXPECT_EQ(g_iCreateBody, e.body);
        EXPECT_EQ(g_iCreateHead, e.head);
        EXPECT_EQ(g_iCreateColour, e.colour);
        EXPECT_EQ(g_iCreateFace, 0);
        EXPECT_EQ(g_fCreateTurntable, 0.0f);
    }
}

TEST_F(CharacterCreateTest, HeadButtonsCycleTheNamedHeadsOfTheClass) {
    // Without a class the head buttons do nothing.
    HeadForward();
    HeadBack();
    EXPECT_EQ(g_iCreateHead, 0);
    EXPECT_EQ(g_iCreateBody, 0);

    struct Run {
        int button, first, last;
    };
    static const Run kRuns[] = {{1, 0, 5}, {2, 0, 5}, {3, 10, 15}, {4, 10, 15}};
    for (const Run& r : kRuns) {
        SCOPED_TRACE(r.button);
        ClassButton(r.button);
        std::vector<int> forward;
        for (int i = 0; i < 7; ++i) {
            HeadForward();
            forward.push_back(g_iCreateHead);
        }
        std::vector<int> expected;
        for (int i = 1; i <= 7; ++i) expected.push_back(r.first + i % (r.last - r.first + 1));
        EXPECT_EQ(forward, expected);
        ClassButton(r.button);
        HeadBack();
        EXPECT_EQ(g_iCreateHead, r.last);
        HeadBack();
        EXPECT_EQ(g_iCreateHead, r.last - 1);
    }
}

TEST_F(CharacterCreateTest, FifthClassStepsBodyAndColourInstead) {
    ClassButton(5);
    const int head = g_iCreateHead;
    std::vector<int> bodies;
    for (int i = 0; i < 5; ++i) {
        HeadForward();
        bodies.push_back(g_iCreateBody);
    }
    EXPECT_EQ(bodies, (std::vector<int>{20, 21, 22, 22, 22}));
    for (int i = 0; i < 5; ++i) HeadBack();
    EXPECT_EQ(g_iCreateBody, 19);
    EXPECT_EQ(g_iCreateHead, head);

    std::vector<int> colours;
    for (int i = 0; i < 9; ++i) {
        FaceButton();
        colours.push_back(g_iCreateColour);
    }
    EXPECT_EQ(colours, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0, 1}));
    EXPECT_EQ(g_iCreateFace, 0);

    // Other classes step the face 0 to 6 and the colour stays.
    ClassButton(3);
    std::vector<int> faces;
    for (int i = 0; i < 8; ++i) {
        FaceButton();
        faces.push_back(g_iCreateFace);
    }
    EXPECT_EQ(faces, (std::vector<int>{1, 2, 3, 4, 5, 6, 0, 1}));
    EXPECT_EQ(g_iCreateColour, 3);
}

TEST_F(CharacterCreateTest, CreateIsReadyWithAClassANameAndNoPointsLeft) {
    struct Case {
        const char* name;
        int classButton;
        int points;
        int ready;
    };
    static const Case kCases[] = {
        {"Abc", 2, 0, 1}, {"Ab", 2, 0, 0}, {"", 2, 0, 0}, {"Abc", 0, 0, 0}, {"Abc", 2, 1, 0}, {"Abcdef", 5, 0, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.name << " class " << c.classButton << " points " << c.points);
        OpenCreation(1);
        TypeName(c.name);
        if (c.classButton != 0) ClassButton(c.classButton);
        g_iCreatePointsLeft = c.points;
        Press(300, 600);  // any press recomputes the create button
        EXPECT_EQ(g_bCreateReady, c.ready);
        ClearInputState();
        g_iPressedButton = 0;
    }
    // A disabled create button does nothing.
    OpenCreation(1);
    TypeName("Ab");
    ClassButton(1);
    CreateButton();
    EXPECT_EQ(g_iGameState, 40);
    EXPECT_EQ(g_iSendQueueLen, 0);
}

TEST_F(CharacterCreateTest, CreateQueuesTheSlotAndTheWholeRecord) {
    OpenCreation(2);
    ClassButton(3);
    HeadForward();       // head 11
    FaceButton();        // face 1
    AttributeControl(2);  // offset 56: 4
    AttributeControl(5);  // offset 59: 6
    TypeName("Rowan");
    CreateButton();

    ASSERT_EQ(g_iSendQueueLen, 89);
    std::vector<uint8_t> bytes = Queued();
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 5), (std::vector<uint8_t>{32, 0, 0, 0, 2}));
    std::vector<uint8_t> record(84, 0);
    memcpy(record.data(), "Rowan", 5);
    record[56] = 4;
    record[57] = 5;
    record[58] = 5;
    record[59] = 6;
    record[60] = 3;   // class
    record[63] = 11;  // head
    record[64] = 1;   // face
    record[65] = 4;   // body
    record[66] = 3;   // colour
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 5, bytes.end()), record);
    EXPECT_EQ(memcmp(&g_aCharSlots[2], record.data(), 84), 0);
    EXPECT_EQ(MessageText(), Line(63));
    EXPECT_EQ(g_iNetResult, 99);
    EXPECT_EQ(g_iWaitFrames, 0);
    EXPECT_EQ(g_iGameState, 41);
    EXPECT_EQ(g_iPressedButton, 0);
    EXPECT_EQ(g_iCreateHeldControl, 0);
}

TEST_F(CharacterCreateTest, RefusedNamesShowTheMessageAndSendNothing) {
    struct Case {
        const char* name;
        bool valid;
    };
    static const Case kCases[] = {
        {"Agmo", false}, {"XGMx", false}, {"bigM", false}, {"gmab", false}, {"Bog man", true},
        {"a.bc", false}, {"a,bc", false}, {"ab(c", false}, {"ab)c", false}, {"a/bc", false},
        {"a\\bc", false}, {"a%bc", false}, {"Mgab", true}, {"Abc", true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        OpenCreation(0);
        g_iSendQueueLen = 0;
        ClassButton(1);
        TypeName(c.name);
        CreateButton();
        if (c.valid) {
            EXPECT_EQ(g_iGameState, 41);
            EXPECT_EQ(g_iSendQueueLen, 89);
        } else {
            EXPECT_EQ(g_iGameState, 34);
            EXPECT_EQ(MessageText(), Line(64));
            EXPECT_EQ(g_iSendQueueLen, 0);
        }
    }
}

TEST_F(CharacterCreateTest, NameIsCutToItsFieldAndEnded) {
    // A box allowed more than its usual 13 bytes still gives a name that ends inside 16 bytes.
    ClassButton(2);
    m_aBox[EDITBOX_CHAR_NAME].SetMaxLength(64);
    TypeName("Abcdefhijklnopqrstuvwxyz");
    CreateButton();
    ASSERT_EQ(g_iSendQueueLen, 89);
    std::vector<uint8_t> bytes = Queued();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 5)), "Abcdefhijklnopq");
    EXPECT_EQ(bytes[5 + 15], 0);
    for (int i = 16; i < 32; ++i) EXPECT_EQ(bytes[5 + i], 0) << "title byte " << i - 16;
    EXPECT_EQ(g_aCharSlots[1].m_szName[15], '\0');
}

TEST_F(CharacterCreateTest, CancelAsksForTheListAgain) {
    ClassButton(1);
    TypeName("Abc");
    g_iNetResult = 3;
    CancelButton();
    EXPECT_EQ(g_iGameState, 30);
    EXPECT_EQ(g_iNetResult, 0);
    EXPECT_EQ(g_iWaitFrames, 0);
    EXPECT_EQ(MessageText(), Line(61));
    EXPECT_EQ(g_iSendQueueLen, 0);
}

TEST_F(CharacterCreateTest, NameFieldPutsCaretAndAnchorUnderThePointer) {
    TypeName("Rowanberry");
    Press(631, 380);
    EXPECT_EQ(g_iDragTarget, EDITBOX_CHAR_NAME);
    EXPECT_EQ(m_aBox[EDITBOX_CHAR_NAME].m_iCaret, 4);
    EXPECT_EQ(m_aBox[EDITBOX_CHAR_NAME].m_iSelAnchor, 4);
    OnLButtonUp(MAKELPARAM(631, 380));
    EXPECT_EQ(g_iDragTarget, -1);
    // Outside the field the caret stays.
    Press(608, 380);
    EXPECT_EQ(g_iDragTarget, -1);
    EXPECT_EQ(m_aBox[EDITBOX_CHAR_NAME].m_iCaret, 4);
}

TEST_F(CharacterCreateTest, SelectionOutsideTheSlotsTouchesNoRecord) {
    CharSlot before[CHAR_SLOTS];
    memcpy(before, g_aCharSlots, sizeof before);
    g_iSelectedCharSlot = 9;
    g_iCreatePointsLeft = 2;
    AttributeControl(1);
    AttributeControl(2);
    EXPECT_EQ(memcmp(before, g_aCharSlots, sizeof before), 0);
    EXPECT_EQ(g_iCreatePointsLeft, 2);
}

}  // namespace
