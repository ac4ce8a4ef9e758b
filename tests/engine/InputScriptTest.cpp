#include <gtest/gtest.h>

#include "engine/input/InputScript.h"

using namespace engine;

TEST(InputScriptTest, ReadsEveryActionSortedByTime) {
    auto script = InputScript::Parse("# warm up\n2.5 tap\n0.5 click StartButton\n\n1 key space\r\n3 ad-close\n2.5 tap");
    const auto& a = script.actions();
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a[0].kind, ScriptActionKind::Click);
    EXPECT_EQ(a[0].argument, "StartButton");
    EXPECT_EQ(a[1].kind, ScriptActionKind::Key);
    EXPECT_EQ(a[1].argument, "space");
    EXPECT_EQ(a[2].line, 2);
    EXPECT_EQ(a[3].line, 7);
    EXPECT_EQ(a[4].kind, ScriptActionKind::AdClose);
    int due = 0;
    script.TakeDue(1.0, [&](const ScriptAction&) { ++due; });
    EXPECT_EQ(due, 2);
    script.TakeDue(1.0, [&](const ScriptAction&) { ++due; });
    EXPECT_EQ(due, 2);
}

TEST(InputScriptTest, BadLinesNameTheLineAndTheProblem) {
    struct Row { const char* text; const char* message; };
    for (Row row : {Row{"x tap", "s:1: expected a time in seconds, found 'x'"},
                    Row{"1 jump", "s:1: unknown action 'jump'"},
                    Row{"# c\n1 click", "s:2: 'click' needs a name"},
                    Row{"-1 tap", "s:1: expected a time in seconds, found '-1'"},
                    Row{"1", "s:1: missing action (tap, click, key or ad-close)"},
                    Row{"nan tap", "s:1: expected a time in seconds, found 'nan'"},
                    Row{"1 tap now", "s:1: unexpected text 'now'"}}) {
        try {
            InputScript::Parse(row.text, "s");
            ADD_FAILURE() << row.text;
        } catch (const InputScriptError& e) {
            EXPECT_STREQ(e.what(), row.message);
        }
    }
}
