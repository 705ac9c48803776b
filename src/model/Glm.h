// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// GLM, our small Wavefront OBJ/MTL model kit: read a model, fit it into the unit cube,
// compute facet and smoothed vertex normals. No OpenGL here: drawing a model or compiling
// it into a display list is GlmDraw.h's, in the game library.
// A missing OBJ or MTL file ends the process with status 1 (models are part of the
// installed game; without them there is nothing sensible to draw).
// Threading: none of its own; a model belongs to the thread that reads it.
#pragma once

#include <array>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <vector>

using GlmVec3 = std::array<float, 3>;
using GlmVec2 = std::array<float, 2>;

// Draw modes (for GlmDraw.h), combined by OR.
enum EGlmMode : unsigned {
    GLM_NONE = 0,
    GLM_FLAT = 1 << 0,     // facet normals
    GLM_SMOOTH = 1 << 1,   // vertex normals
    GLM_TEXTURE = 1 << 2,  // texture coordinates
    GLM_COLOR = 1 << 3,    // material diffuse colour as glColor
    GLM_MATERIAL = 1 << 4, // material as glMaterial
};

struct GlmMaterial {
    std::string name;
    std::array<float, 4> ambient{0.2f, 0.2f, 0.2f, 1.0f};
    std::array<float, 4> diffuse{0.8f, 0.8f, 0.8f, 1.0f};
    std::array<float, 4> specular{0.0f, 0.0f, 0.0f, 1.0f};
    float shininess = 0.0f;
};

// Indices into the model's arrays; -1 where the corner has none.
struct GlmTriangle {
    std::array<int, 3> vindices{-1, -1, -1};
    std::array<int, 3> nindices{-1, -1, -1};
    std::array<int, 3> tindices{-1, -1, -1};
    int findex = -1;   // facet normal
    int material = -1; // index into materials
};

struct GlmModel {
    std::string pathname;
    std::string mtllibname;
    std::vector<GlmVec3> vertices;
    std::vector<GlmVec3> normals;
    std::vector<GlmVec2> texcoords;
    std::vector<GlmVec3> facetnorms;
    std::vector<GlmTriangle> triangles;
    std::vector<GlmMaterial> materials;
};

// Reads the OBJ file and the material library it names (looked up in the OBJ file's
// folder). Never returns null: a missing file ends the process (see above). Faces that
// use an index outside the file's arrays are dropped with a log line.
std::unique_ptr<GlmModel> glmReadOBJ(const char* path);

// Opens a material library by its path for glmReadOBJStream; null when it is missing.
using GlmOpenLibrary = std::function<std::unique_ptr<std::istream>(const std::string& path)>;

// glmReadOBJ's reading for an OBJ text that is already open: pathname names it (libraries
// are looked up beside it), openLibrary supplies them. A library it cannot open ends the
// process just like a missing file.
std::unique_ptr<GlmModel> glmReadOBJStream(const char* pathname, std::istream& obj, const GlmOpenLibrary& openLibrary);

// Centres the bounding box on the origin and scales uniformly so the largest extent
// becomes 2. Returns the scale factor, 0 for a model without extent, or one too small for
// a float scale factor (logged); such a model is left unchanged.
float glmUnitize(GlmModel& model);

// One unit normal per triangle from its winding (counter-clockwise faces the viewer);
// a degenerate triangle gets the zero vector.
void glmFacetNormals(GlmModel& model);

// One normal per triangle corner: the average of the facet normals of the triangles
// around that vertex that differ from this triangle's by less than angle degrees.
// Needs facet normals.
void glmVertexNormals(GlmModel& model, float angle);
