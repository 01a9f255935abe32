// The recording function table and the back-end without contexts.
#include "platform/gl/GlContext.h"
#include "platform/gl/GlRecorder.h"

#include <gtest/gtest.h>

namespace {

TEST(GlRecorder, RecordsCallsAndTracksNamesUntilDeleted) {
    EXPECT_EQ(&platform::Gl(), &platform::RealGl());
    {
        platform::GlRecorder gl(false);
        EXPECT_NE(&platform::Gl(), &platform::RealGl());
        GLuint names[2] = {};
        platform::Gl().GenTextures(2, names);
        platform::Gl().BlendFunc(GL_ONE, GL_ZERO);
        platform::Gl().DeleteTextures(1, names);
        ASSERT_EQ(gl.CountOf("BlendFunc"), 1);
        EXPECT_EQ(gl.Named("BlendFunc")[0].args[0], GL_ONE);
        EXPECT_EQ(gl.Named("BlendFunc")[0].count, 2);
        EXPECT_EQ(gl.liveTextures, (std::set<GLuint>{names[1]}));
        EXPECT_EQ(gl.TotalCalls(), 3);
        gl.errors.push_back(GL_OUT_OF_MEMORY);
        EXPECT_EQ(platform::Gl().GetError(), static_cast<GLenum>(GL_OUT_OF_MEMORY));
        EXPECT_EQ(platform::Gl().GetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    EXPECT_EQ(&platform::Gl(), &platform::RealGl());
    EXPECT_STREQ(platform::GlErrorText(GL_OUT_OF_MEMORY), "out of memory");
}

TEST(GlRecorder, UnavailableBackEndFailsWithTheSystemText) {
    platform::SetUnavailableGlBackend("No driver.");
    std::string error;
    EXPECT_EQ(platform::CreateGlContext(platform::GlTarget{}, error), nullptr);
    EXPECT_EQ(error, "Error opening OpenGL library. No driver.");
    platform::SetUnavailableGlBackend("");
}

}  // namespace
