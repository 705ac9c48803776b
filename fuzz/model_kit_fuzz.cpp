// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Feeds arbitrary OBJ and MTL text to the model kit and runs the steps the game runs on a
// model (unitize, facet and vertex normals): nothing may crash or hang, and every index a
// triangle holds must name an element its drawing would read.
// Input: the OBJ text as a FuzzedDataProvider string (a backslash and any other byte end
// it, two backslashes stand for one), the rest is the text of every material library.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "model/Glm.h"

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "model_kit_fuzz: %s\n", what);
    std::abort();
}

bool Names(int index, size_t count)
{
    return index >= 0 && static_cast<size_t>(index) < count;
}

void CheckTriangles(const GlmModel& model)
{
    for (const GlmTriangle& triangle : model.triangles) {
        for (int k = 0; k < 3; ++k) {
            if (!Names(triangle.vindices[k], model.vertices.size()) ||
                !Names(triangle.nindices[k], model.normals.size()) ||
                (triangle.tindices[k] != -1 && !Names(triangle.tindices[k], model.texcoords.size()))) {
                Fail("a triangle corner names no element");
            }
        }
        if (!Names(triangle.findex, model.facetnorms.size()) ||
            (triangle.material != -1 && !Names(triangle.material, model.materials.size()))) {
            Fail("a triangle names no facet normal or material");
        }
    }
}

bool AllFinite(const GlmModel& model)
{
    for (const GlmVec3& v : model.vertices) {
        for (float x : v) {
            if (!std::isfinite(x)) {
                return false;
            }
        }
    }
    return true;
}

// A unitized model of finite vertices lies in the cube from -1 to +1 (rounding aside).
void CheckUnitCube(const GlmModel& model)
{
    for (const GlmVec3& v : model.vertices) {
        for (float x : v) {
            if (!(std::fabs(x) <= 1.001f)) {
                Fail("a unitized vertex lies outside the unit cube");
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    std::istringstream obj(input.ConsumeRandomLengthString());
    const std::string mtl = input.ConsumeRemainingBytesAsString();
    const GlmOpenLibrary openLibrary = [&mtl](const std::string&) { return std::make_unique<std::istringstream>(mtl); };

    std::unique_ptr<GlmModel> model = glmReadOBJStream("fuzz/model.obj", obj, openLibrary);
    if (!model) {
        Fail("no model");
    }
    const bool finite = AllFinite(*model);
    if (glmUnitize(*model) > 0.0f && finite) {
        CheckUnitCube(*model);
    }
    glmFacetNormals(*model);
    glmVertexNormals(*model, 90.0f);
    CheckTriangles(*model);
    return 0;
}
