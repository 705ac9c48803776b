// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The model kit on small OBJ/MTL fixtures: reading, unit cube, normals, fatal missing files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "model/Glm.h"
#include "support/TempDir.h"

namespace {

// A 4 x 2 x 2 box from (1, 2, 3) to (5, 4, 5), quads wound counter-clockwise from
// outside; only the front face (+z) has texture coordinates.
const char* const kBoxObj = "mtllib box.mtl\n"
                            "v 1 2 3\nv 5 2 3\nv 5 4 3\nv 1 4 3\n"
                            "v 1 2 5\nv 5 2 5\nv 5 4 5\nv 1 4 5\n"
                            "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                            "usemtl paint\n"
                            "f 5/1 6/2 7/3 8/4\n"
                            "f 1 4 3 2\n"
                            "f 2 3 7 6\n"
                            "f 1 5 8 4\n"
                            "f 4 8 7 3\n"
                            "f 1 2 6 5\n";
// The material library for kBoxObj, written as box.mtl next to the model because the OBJ names it
// with mtllib.
const char* const kBoxMtl = "newmtl paint\nKd 0.25 0.5 0.75\n";

// Two triangles sharing the edge from vertex 1 to 2, folded by 60 degrees.
const char* const kFoldObj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 -0.5 0.8660254\n"
                             "f 1 2 3\n"
                             "f 2 1 4\n";

// Compares the three axes one by one to within 1e-5, so a failure names the axis that is off.
void ExpectVec(const GlmVec3& actual, const GlmVec3& expected, const char* what)
{
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << " axis " << i;
    }
}

class ModelKit : public ::testing::Test {
protected:
    // Read writes the OBJ, and the MTL when one is given, into the temporary folder and loads it
    // with glmReadOBJ; each call replaces model.obj.
    std::unique_ptr<GlmModel> Read(const char* obj, const char* mtl = nullptr)
    {
        dir.Write("model.obj", obj);
        if (mtl != nullptr) {
            dir.Write("box.mtl", mtl);
        }
        return glmReadOBJ(dir.File("model.obj").c_str());
    }
    TempDir dir;
};

TEST_F(ModelKit, ReadsFacesAsTrianglesWithTheirMaterialLibrary)
{
    std::unique_ptr<GlmModel> model = Read(kBoxObj, kBoxMtl);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->vertices.size(), 8u);
    // Six quads split into two triangles each give 12; texture indices are zero-based, so the
    // front face's vt 3 is stored as 2, and faces without texture coordinates hold -1.
    EXPECT_EQ(model->triangles.size(), 12u);
    EXPECT_EQ(model->mtllibname, "box.mtl");
    ASSERT_EQ(model->materials.size(), 1u);
    EXPECT_FLOAT_EQ(model->materials[0].diffuse[2], 0.75f);
    EXPECT_EQ(model->triangles[0].material, 0);
    EXPECT_EQ(model->triangles[0].tindices[2], 2) << "texture coordinates are kept";
    EXPECT_EQ(model->triangles[2].tindices[0], -1);
}

TEST_F(ModelKit, UnitizeCentresAndFitsTheLargestExtent)
{
    std::unique_ptr<GlmModel> model = Read(kBoxObj, kBoxMtl);
    // The box spans 4, 2 and 2, so the largest extent 4 is fitted to 2 with a scale of 2 / 4 =
    // 0.5; the centre (3, 3, 4) moves to the origin, so corner (1, 2, 3) becomes (-2, -1, -1) *
    // 0.5.
    EXPECT_FLOAT_EQ(glmUnitize(*model), 0.5f);
    ExpectVec(model->vertices[0], {-1.0f, -0.5f, -0.5f}, "corner (1, 2, 3)");
    ExpectVec(model->vertices[6], {1.0f, 0.5f, 0.5f}, "corner (5, 4, 5)");
}

TEST_F(ModelKit, UnitizeFitsHugeAndTinyModelsExactly)
{
    const struct Case {
        const char* why;
        const char* obj;
        GlmVec3 first;
        GlmVec3 second;
    } cases[] = {
        {"the centre's sum 3e38 + 2e38 overflows a float",
         "v 3e38 0 0\nv 2e38 0 0\nv 3e38 1e37 0\nf 1 2 3\n",
         {1.0f, -0.1f, 0.0f},
         {-1.0f, -0.1f, 0.0f}},
        {"a model a millionth wide, far from the origin",
         "v 0 0.7320509 0\nv 0 0.732050 0\nv 0 0.732050 0\nf 1 2 3\n",
         {0.0f, 1.0f, 0.0f},
         {0.0f, -1.0f, 0.0f}},
    };
    // In the first case x spans 2e38 to 3e38, so the centre 2.5e38 must be found without adding
    // the ends; the scale 2 / 1e38 maps x to +1 and -1, and y 0 against a y centre of 5e36 maps to
    // -0.1. The second case spans about a millionth and is stretched to +1 and -1.
    for (const Case& c : cases) {
        std::unique_ptr<GlmModel> model = Read(c.obj);
        EXPECT_GT(glmUnitize(*model), 0.0f) << c.why;
        ExpectVec(model->vertices[0], c.first, c.why);
        ExpectVec(model->vertices[1], c.second, c.why);
    }
}

TEST_F(ModelKit, UnitizeLeavesAModelWithoutExtent)
{
    const struct Case {
        const char* obj;
        GlmVec3 first;
    } cases[] = {
        {"v 2 2 2\nv 2 2 2\nv 2 2 2\nf 1 2 3\n", {2.0f, 2.0f, 2.0f}},
        // One denormal wide: 2 divided by it overflows a float.
        {"v 0 1e-45 0\nv 0 0 0\nv 0 0 0\nf 1 2 3\n", {0.0f, 1e-45f, 0.0f}},
    };
    // A model with no extent, or one so narrow that 2 divided by it overflows, returns a scale of
    // 0 and keeps its vertices as read.
    for (const Case& c : cases) {
        std::unique_ptr<GlmModel> model = Read(c.obj);
        EXPECT_EQ(glmUnitize(*model), 0.0f) << c.obj;
        ExpectVec(model->vertices[0], c.first, c.obj);
    }
}

TEST_F(ModelKit, FacetNormalsPointOutwards)
{
    std::unique_ptr<GlmModel> model = Read(kBoxObj, kBoxMtl);
    glmFacetNormals(*model);
    // One outward normal per quad in kBoxObj's face order; each quad became two consecutive
    // triangles, so triangles face * 2 and face * 2 + 1 share it.
    const GlmVec3 outwards[6] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    ASSERT_EQ(model->facetnorms.size(), 12u);
    for (int face = 0; face < 6; ++face) {
        for (int half = 0; half < 2; ++half) {
            ExpectVec(model->facetnorms[model->triangles[face * 2 + half].findex], outwards[face], "facet");
        }
    }
}

TEST_F(ModelKit, CreaseAngleDecidesWhichCornersAreSmoothed)
{
    // s is each component of the unit diagonal (1, 1, 1) / sqrt(3), the normalised sum of three
    // perpendicular face normals meeting at a box corner.
    const float s = 1.0f / std::sqrt(3.0f);
    struct Case {
        const char* obj;
        float angle;
        int triangle;
        int corner;
        GlmVec3 normal;
    } cases[] = {
        // The box's faces meet at exactly 90 degrees: they stay hard at a 90-degree crease.
        {kBoxObj, 90.0f, 0, 2, {0, 0, 1}},
        {kBoxObj, 90.0f, 4, 2, {1, 0, 0}},
        {kBoxObj, 120.0f, 0, 2, {s, s, s}},
        // A 60-degree fold is smoothed on its shared edge only.
        {kFoldObj, 90.0f, 0, 0, {0, 0.5f, 0.8660254f}},
        {kFoldObj, 90.0f, 1, 1, {0, 0.5f, 0.8660254f}},
        {kFoldObj, 90.0f, 0, 2, {0, 0, 1}},
        {kFoldObj, 45.0f, 0, 0, {0, 0, 1}},
        {kFoldObj, 45.0f, 1, 2, {0, 0.8660254f, 0.5f}},
    };
    // On the fold, triangle 0's normal is (0, 0, 1) and triangle 1's is (0, 0.866, 0.5); at 90
    // degrees their shared corners average to (0, 0.866, 1.5) / sqrt(3) = (0, 0.5, 0.866), while
    // triangle 0's corner 2 lies on that triangle only and keeps (0, 0, 1).
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " triangle " << c.triangle << " corner " << c.corner);
        std::unique_ptr<GlmModel> model = Read(c.obj, kBoxMtl);
        glmFacetNormals(*model);
        glmVertexNormals(*model, c.angle);
        const GlmTriangle& triangle = model->triangles[c.triangle];
        ASSERT_GE(triangle.nindices[c.corner], 0);
        ExpectVec(model->normals[triangle.nindices[c.corner]], c.normal, "vertex normal");
    }
}

TEST_F(ModelKit, FacesWithIndicesOutsideTheFileAreDropped)
{
    // Faces that use vertex 9, texture coordinate 5 or relative index -7 point outside the file
    // and are dropped, leaving only f 1 2 3, so normals are built for its three corners alone.
    std::unique_ptr<GlmModel> model = Read("v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\n"
                                           "f 1 2 3\nf 1 2 9\nf 1/5 2 3\nf -7 1 2\n");
    ASSERT_EQ(model->triangles.size(), 1u);
    glmFacetNormals(*model);
    glmVertexNormals(*model, 90.0f);
    EXPECT_EQ(model->normals.size(), 3u);
}

TEST_F(ModelKit, LinesThatWouldOverflowTheParserAreSkipped)
{
    // The vertex with an exponent too large to read is skipped as a whole, so the fourth v line
    // becomes vertices[2]; the oversized second Kd is skipped too, leaving the first diffuse of
    // 0.5.
    std::unique_ptr<GlmModel> model = Read("mtllib box.mtl\n"
                                           "v 0 0 0\nv 1 0 0\nv 9 9 1e2147483648\nv 0 1 0\n"
                                           "vw 1 1e37 0.5\n \tvw\t1 1e999 0.5\n"
                                           "# after a lone carriage return\rvw 0 3e38 1\n"
                                           "usemtl paint\nf 1 2 3\n",
                                           "newmtl paint\nKd 0.5 0.5 0.5\nKd 1e2147483649 0 0\n");
    ASSERT_EQ(model->vertices.size(), 3u);
    ExpectVec(model->vertices[2], {0.0f, 1.0f, 0.0f}, "the vertex after the skipped one");
    ASSERT_EQ(model->materials.size(), 1u);
    EXPECT_FLOAT_EQ(model->materials[0].diffuse[0], 0.5f);
    EXPECT_EQ(model->triangles.size(), 1u);
}

// The child of a death test runs the test afresh in a temporary folder of its own and
// ends in exit(), past every destructor: the folder goes when it exits.
void RemoveAtExit(const std::filesystem::path& folder)
{
    // doomed is static so the capture-free lambda, which atexit takes as a plain function pointer,
    // can reach it; the error_code overload keeps the removal from throwing while the program
    // exits.
    static std::filesystem::path doomed;
    doomed = folder;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(doomed, ignored);
    });
}

TEST_F(ModelKit, MissingObjFileEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The comma operator registers the cleanup first and then reads the missing file in the child,
    // which must exit with code 1 and print exactly this message with the file's absolute path.
    EXPECT_EXIT((RemoveAtExit(dir.Path()), glmReadOBJ(dir.File("gone.obj").c_str())), testing::ExitedWithCode(1),
                "^glmReadOBJ\\(\\) failed: can't open data file \"/[^\"]*/gone\\.obj\"\\.\n$");
}

TEST_F(ModelKit, MissingMaterialLibraryEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The OBJ itself exists and only its mtllib file is missing, so the exit comes from the
    // material reader.
    dir.Write("model.obj", "mtllib gone.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    const std::string path = dir.File("model.obj");
    EXPECT_EXIT((RemoveAtExit(dir.Path()), glmReadOBJ(path.c_str())), testing::ExitedWithCode(1),
                "^_glmReadMTL\\(\\) failed: can't open material file \"/[^\"]*/gone\\.mtl\"\\.\n$");
}

} // namespace
