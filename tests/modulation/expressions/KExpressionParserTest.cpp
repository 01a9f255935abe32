#include "modulation/expressions/KExpressionParser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/errors/KException.h"
#include "core/math/KRandom48.h"
#include "modulation/expressions/KExpressionVariables.h"
#include "support/AllocationCounter.h"

namespace {

// A table with x and p1 bound to doubles of the fixture.
class ExpressionTest : public ::testing::Test {
protected:
    ExpressionTest() {
        variables.Add(KString("x"), &x);
        variables.Add(KString("p1"), &p1);
    }

    double Evaluate(const char* text, double at = 0.0) {
        x = at;
        return ParseExpression(KString::FromLatin1(text), variables)->Evaluate(variables);
    }

    // The message of the KException that parsing throws, or "" when it parses.
    std::string Error(const char* text) {
        try {
            ParseExpression(KString::FromLatin1(text), variables);
        } catch (const KException& e) {
            EXPECT_EQ(e.Code(), KException::InvalidData);
            return e.Message().ToUtf8();
        }
        return "";
    }

    KExpressionVariables variables;
    double x = 0.0;
    double p1 = 0.0;
};

TEST_F(ExpressionTest, ValuesFollowTheLanguage) {
    struct Case {
        const char* text;
        double x;
        double expected;
    };
    const Case cases[] = {
        {"8-3-2", 0, 3},       // equal priorities group to the left
        {"2^3^2", 0, 64},      //
        {"-2^2", 0, 4},        // unary minus binds tighter than ^
        {"2*-3^2", 0, 18},     // a signed number after an operator
        {"2^-1", 0, 0.5},      //
        {"x--1", 0.25, 1.25},  //
        {"--x", 0.5, 0.5},     //
        {"-sin(x)", 0, -0.0},  //
        {"sin(x)^2", 1, std::sin(1.0) * std::sin(1.0)},
        {"1+2*3", 0, 7},                 //
        {"(1+2)*3", 0, 9},               //
        {"1/0", 0, 1e10},                // guarded divisor
        {"1/-0.00000000001", 0, -1e10},  //
        {"5%-2", 0, std::fmod(5.0, 1e-10)},
        {"foo+1", 0, 1},               // unknown names read 0
        {"max 1", 0, 0},               // blanks go first: the name max1
        {"P1+1", 0, 1},                // names ignore letter case
        {"1<1.00000000001", 0, 0},     // comparisons keep a 1e-10 tolerance
        {"1.00000000001<=1", 0, 1},    //
        {"1==1.00000000001", 0, 1},    //
        {"2>1&&0", 0, 0},              //
        {"0||x", 0.5, 1},              //
        {"1^^1", 0, 0},                //
        {"!x", 0, 1},                  //
        {"x>0.5?1:0", 0.7, 1},         //
        {"x>0.5?1:0", 0.2, 0},         //
        {"1?0:1?2:3", 0, 3},           // (1 ? 0 : 1) ? 2 : 3
        {"1e+5", 0, 1e5},              //
        {"2.5E-3", 0, 2.5e-3},         //
        {"x)", 0.25, 0.25},            // a ')' at the top level ends the text
        {"pi", 0, 3.141592653589793},  //
        {"E", 0, 2.718281828459045},   //
        {"ln2+sqrt2", 0, 0.6931471805599453 + 1.4142135623730951},
        {"max(x,0.3)", 0.1, 0.3},        //
        {"min(x,0.3)", 0.1, 0.1},        //
        {"limit(x,0.2,0.4)", 0.9, 0.4},  //
        {"to01(5,0,10)", 0, 0.5},        //
        {"from01(0.5,10,20)", 0, 15},    //
        {"tom11(5,0,10)", 0, 0},         //
        {"fromm11(0,10,20)", 0, 15},     //
        {"sqrt(-4)", 0, 0},              //
        {"sqr(3)", 0, 9},                //
        {"round(2.5)", 0, 3},            // floor(a + 0.5)
        {"round(-2.5)", 0, -2},          //
        {"sgn(-3)+sgn(0)", 0, -1},       //
        {"ln(0)", 0, std::log(1e-10)},   //
        {"log(8,2)", 0, 3},              //
        {"f01(20)", 0, 0},               //
        {"ffrom01(1)", 0, std::exp(9.903487552536127)},
        {"todb(1)", 0, 0},  //
        {"fromdb(-20*(1-x))", 0, std::exp(-20 * 0.11512925464970228)},
        {"fromdb(-20*(1-x))", 1, 1},  //
    };
    for (const Case& c : cases) EXPECT_NEAR(Evaluate(c.text, c.x), c.expected, 1e-12) << c.text;
}

TEST_F(ExpressionTest, SyntaxErrorsNameTheWholeText) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"()", "Expression '()' is empty."},
        {"", "Expression '' is empty."},
        {"max(1)", "Expression 'max(1)' is empty."},
        {"max+1", "Invalid function in 'max+1'."},
        {"x+", "Not enough arguments for '+' in 'x+'."},
        {"x +", "Not enough arguments for '+' in 'x+'."},
        {"2x", "Expression '2x' could not be completely parsed."},
        {".5", "Expression '.5' could not be completely parsed."},
        {"1e5", "Invalid floating point number."},
        {"2e", "Invalid floating point number."},
        {"x,1", "Expression 'x,1' terminated before ending."},
        {"x)+1", "Expression 'x)+1' terminated before ending."},
    };
    for (const Case& c : cases) EXPECT_EQ(Error(c.text), c.message) << c.text;
}

TEST_F(ExpressionTest, DeepTextsAreRefusedBeforeTheStackIsAtRisk) {
    std::string brackets(100000, '(');
    EXPECT_NE(Error(brackets.c_str()).find("is nested too deeply."), std::string::npos);
    std::string chain = "x";
    for (int i = 0; i < 5000; ++i) chain += "+x";
    EXPECT_NE(Error(chain.c_str()).find("is nested too deeply."), std::string::npos);
    std::string minus(100000, '-');
    minus += "x";
    EXPECT_NE(Error(minus.c_str()).find("is nested too deeply."), std::string::npos);
    // Well inside the limit both forms still parse.
    std::string nested(301, ')');
    nested.replace(0, 150, 150, '(');
    nested[150] = 'x';
    EXPECT_EQ(Evaluate(nested.c_str(), 0.5), 0.5);
}

TEST_F(ExpressionTest, RandScalesOneSharedDrawPerEvaluation) {
    const auto tree = ParseExpression(KString("rand(2)"), variables);
    KRandom48::SetState(12345);
    const double expected = 2.0 * (KRandom48::Next() / 4294967295.0);
    KRandom48::SetState(12345);
    EXPECT_DOUBLE_EQ(tree->Evaluate(variables), expected);
    for (int i = 0; i < 1000; ++i) {
        const double r = tree->Evaluate(variables);
        EXPECT_GE(r, 0.0);
        EXPECT_LE(r, 2.0);
    }
}

TEST_F(ExpressionTest, OperandsAreEvaluatedRightToLeft) {
    const auto tree = ParseExpression(KString("rand(1)-rand(1000)"), variables);
    KRandom48::SetState(777);
    const double first = KRandom48::Next() / 4294967295.0;
    const double second = KRandom48::Next() / 4294967295.0;
    KRandom48::SetState(777);
    EXPECT_DOUBLE_EQ(tree->Evaluate(variables), second - 1000.0 * first);
}

TEST_F(ExpressionTest, EvaluationReadsVariablesThroughTheirPointersWithoutAllocating) {
    const auto tree = ParseExpression(KString("x*p1+limit(x,0,1)"), variables);
    testsupport::AllocationCounter counter;
    x = 0.5;
    p1 = 4;
    EXPECT_DOUBLE_EQ(tree->Evaluate(variables), 2.5);
    p1 = 2;
    EXPECT_DOUBLE_EQ(tree->Evaluate(variables), 1.5);
    EXPECT_EQ(counter.Allocations(), 0u);
}

}  // namespace
