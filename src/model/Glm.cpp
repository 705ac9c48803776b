// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading and geometry of the model kit; tinyobjloader parses, this layer checks indices,
// keeps the kit's failure rules and computes what the game needs.
#include "model/Glm.h"

#include <tiny_obj_loader.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <numbers>
#include <sstream>

#include "core/Log.h"

namespace {

// Logs the file as a warning and ends the whole process with status 1, so no caller ever receives
// a model for a file that could not be opened.
[[noreturn]] void FailMissingFile(const char* what, const std::string& path)
{
    logging::Write(ELogLevel::Warning, "model", "%s \"%s\".\n", what, path.c_str());
    std::exit(1);
}

// Keeps the trailing slash so a folder and a library name join by plain concatenation:
// "data/ship.obj" gives "data/", while a bare "ship.obj" gives the empty string, so its library is
// opened relative to the working directory.
std::string DirName(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Lines the parser must not see: vertex weights (which we do not use; the parser turns
// their joint numbers into int unchecked) and numbers with an exponent of ten or more
// digits (the parser's exponent can overflow an int). Real models have neither.
bool RefusedSegment(const std::string& line)
{
    // The "vw" keyword must stand alone: start + 2 < size makes sure a character follows it, and
    // that character must be a blank, so "vwx" and a bare "vw" at the end of a line are kept.
    const size_t start = line.find_first_not_of(" \t");
    if (start != std::string::npos && line.compare(start, 2, "vw") == 0 && start + 2 < line.size() &&
        (line[start + 2] == ' ' || line[start + 2] == '\t')) {
        return true;
    }
    // Counts the digits of the current exponent. An 'e' or 'E' arms the count, one sign right
    // after it keeps it armed, and any other character disarms it and resets it. So
    // "1e+0000000001" reaches ten digits and is refused, while "1e-9" is kept.
    size_t digits = 0;
    bool exponent = false;
    for (char c : line) {
        if (exponent && std::isdigit(static_cast<unsigned char>(c))) {
            if (++digits >= 10) {
                return true;
            }
        } else {
            exponent = (c == 'e' || c == 'E') || (exponent && digits == 0 && (c == '+' || c == '-'));
            digits = 0;
        }
    }
    return false;
}

// The parser also ends a line at a lone carriage return: each such piece is judged alone.
bool Refused(const std::string& line)
{
    // Example: "v 1 2 3\rvw 1 2" is judged as "v 1 2 3" and then "vw 1 2". The second piece
    // refuses the whole line, because the parser would read it as a line of its own.
    size_t begin = 0;
    for (;;) {
        const size_t end = line.find('\r', begin);
        if (RefusedSegment(line.substr(begin, end == std::string::npos ? std::string::npos : end - begin))) {
            return true;
        }
        if (end == std::string::npos) {
            return false;
        }
        begin = end + 1;
    }
}

// The text of in without refused lines, which are counted and logged.
std::istringstream Screened(std::istream& in, const std::string& path)
{
    std::string text;
    std::string line;
    size_t refused = 0;
    // getline drops the '\n', so each kept line gets one back; a last line that had no newline
    // ends with one as well.
    while (std::getline(in, line)) {
        if (Refused(line)) {
            ++refused;
        } else {
            text += line;
            text += '\n';
        }
    }
    if (refused > 0) {
        logging::Write(ELogLevel::Warning, "model", "glmReadOBJ(): %zu unlesbare Zeilen in \"%s\" uebergangen\n",
                       refused, path.c_str());
    }
    return std::istringstream(text);
}

// Looks the library up beside the OBJ file; a library that cannot be opened is fatal.
class CMaterialFileReader : public tinyobj::MaterialReader {
public:
    // libName refers to the model's mtllibname and openLibrary to the caller's function. Both are
    // stored as references, so both must outlive the reader, as they do inside glmReadOBJStream.
    CMaterialFileReader(std::string folder, const GlmOpenLibrary& open, std::string& name)
        : dir(std::move(folder)), openLibrary(open), libName(name)
    {
    }

    bool operator()(const std::string& matId, std::vector<tinyobj::material_t>* materials,
                    std::map<std::string, int>* matMap, std::string* warn, std::string* err) override
    {
        const std::string path = dir + matId;
        std::unique_ptr<std::istream> stream = openLibrary(path);
        // OpenFile always returns an ifstream, even for a file that failed to open. Such a file is
        // caught by the stream test here, not by the null test.
        if (!stream || !*stream) {
            FailMissingFile("_glmReadMTL() failed: can't open material file", path);
        }
        // When several libraries are read, the name of the last one is what stays in the model.
        libName = matId;
        std::istringstream screened = Screened(*stream, path);
        // LoadMtl's outcome is not checked: whatever it put into materials and matMap stays, and
        // the reader always reports success.
        tinyobj::LoadMtl(matMap, materials, &screened, warn, err);
        return true;
    }

private:
    std::string dir;
    const GlmOpenLibrary& openLibrary;
    std::string& libName;
};

std::unique_ptr<std::istream> OpenFile(const std::string& path)
{
    return std::make_unique<std::ifstream>(path);
}

bool InRange(int index, size_t count)
{
    return index >= 0 && static_cast<size_t>(index) < count;
}

GlmMaterial ConvertMaterial(const tinyobj::material_t& in)
{
    GlmMaterial out;
    out.name = in.name;
    for (int i = 0; i < 3; ++i) {
        out.ambient[i] = in.ambient[i];
        out.diffuse[i] = in.diffuse[i];
        out.specular[i] = in.specular[i];
    }
    // The dissolve value becomes the diffuse alpha. Ambient and specular keep the alpha of 1 from
    // GlmMaterial's defaults.
    out.diffuse[3] = in.dissolve;
    // MTL shininess runs 0..1000, OpenGL's 0..128.
    out.shininess = std::clamp(in.shininess * 128.0f / 1000.0f, 0.0f, 128.0f);
    return out;
}

// Builds the triangles of one shape as fans from each face's first corner (our own
// split, so the triangles are the same whatever the parser's version); faces with an
// index outside the arrays are counted in dropped and left out.
void AddShapeTriangles(GlmModel& model, const tinyobj::mesh_t& mesh, size_t& dropped)
{
    size_t offset = 0;
    for (size_t face = 0; face < mesh.num_face_vertices.size(); ++face) {
        const size_t corners = mesh.num_face_vertices[face];
        const int materialId = face < mesh.material_ids.size() ? mesh.material_ids[face] : -1;
        // A face whose corner count runs past the end of the index list is counted as dropped
        // rather than read out of range.
        bool valid = offset + corners <= mesh.indices.size();
        for (size_t c = 0; valid && c < corners; ++c) {
            const tinyobj::index_t& idx = mesh.indices[offset + c];
            // The vertex index must be valid. Texture and normal indices may be -1, which means
            // the corner has none.
            valid = InRange(idx.vertex_index, model.vertices.size()) &&
                    (idx.texcoord_index == -1 || InRange(idx.texcoord_index, model.texcoords.size())) &&
                    (idx.normal_index == -1 || InRange(idx.normal_index, model.normals.size()));
        }
        if (!valid) {
            ++dropped;
        } else {
            // Fan example: a quad with corners 0..3 gives (0,1,2) and (0,2,3), and a pentagon
            // gives three triangles. A face with fewer than three corners yields no triangle and
            // is not counted as dropped.
            for (size_t c = 2; c < corners; ++c) {
                GlmTriangle triangle;
                const size_t corner[3] = {offset, offset + c - 1, offset + c};
                for (int k = 0; k < 3; ++k) {
                    const tinyobj::index_t& idx = mesh.indices[corner[k]];
                    triangle.vindices[k] = idx.vertex_index;
                    triangle.tindices[k] = idx.texcoord_index;
                    triangle.nindices[k] = idx.normal_index;
                }
                // A material index outside the array keeps the face but gives it no material. For
                // this test, the materials must already be converted before the triangles are
                // built.
                triangle.material = InRange(materialId, model.materials.size()) ? materialId : -1;
                model.triangles.push_back(triangle);
            }
        }
        // The offset advances for dropped faces too, so the index runs of later faces stay
        // aligned.
        offset += corners;
    }
}

GlmVec3 Sub(const GlmVec3& a, const GlmVec3& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

GlmVec3 Cross(const GlmVec3& a, const GlmVec3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

float Dot(const GlmVec3& a, const GlmVec3& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Unit length, or false (vector unchanged) when it has no length to speak of.
bool Normalize(GlmVec3& v)
{
    const float length = std::sqrt(Dot(v, v));
    // The negated test also treats a NaN length as having no length.
    if (!(length > 1e-12f)) {
        return false;
    }
    for (float& x : v) {
        x /= length;
    }
    return true;
}

// In double: a float sum of two large coordinates overflows, and a float difference
// between a coordinate and a nearby centre loses the digits a small model lives in.
float ScaleIntoUnitCube(GlmModel& model, const GlmVec3& low, const GlmVec3& high)
{
    double centre[3];
    for (int axis = 0; axis < 3; ++axis) {
        // Example: low (-1,0,0) and high (3,2,1) give centre (1,1,0.5), extent 4 and scale 0.5.
        // The corner (3,2,1) then becomes (1,0.5,0.25), and the largest side spans -1..1.
        centre[axis] = (double(high[axis]) + double(low[axis])) / 2.0;
    }
    const double extent = std::max(
        {double(high[0]) - double(low[0]), double(high[1]) - double(low[1]), double(high[2]) - double(low[2])});
    // A model of a single point, or one whose extent is infinite or NaN, returns 0 before any
    // vertex is touched.
    if (!(extent > 0.0) || !std::isfinite(extent)) {
        return 0.0f;
    }
    const double scale = 2.0 / extent;
    // Example: an extent of 1e-40 would need a scale of 2e40, which is beyond the float range, so
    // the model is left as it is.
    if (!(scale <= std::numeric_limits<float>::max())) {
        logging::Write(ELogLevel::Warning, "model",
                       "glmUnitize(): \"%s\" ist zu klein zum Einpassen, bleibt unveraendert\n",
                       model.pathname.c_str());
        return 0.0f;
    }
    for (GlmVec3& v : model.vertices) {
        for (int axis = 0; axis < 3; ++axis) {
            v[axis] = static_cast<float>((double(v[axis]) - centre[axis]) * scale);
        }
    }
    return static_cast<float>(scale);
}

} // namespace

std::unique_ptr<GlmModel> glmReadOBJ(const char* path)
{
    std::ifstream stream(path);
    if (!stream) {
        // A missing OBJ file ends the process here, before any parsing; libraries are opened later
        // through OpenFile.
        FailMissingFile("glmReadOBJ() failed: can't open data file", path);
    }
    return glmReadOBJStream(path, stream, OpenFile);
}

std::unique_ptr<GlmModel> glmReadOBJStream(const char* pathname, std::istream& stream,
                                           const GlmOpenLibrary& openLibrary)
{
    auto model = std::make_unique<GlmModel>();
    model->pathname = pathname;

    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warn;
    std::string err;
    CMaterialFileReader materialReader(DirName(model->pathname), openLibrary, model->mtllibname);
    std::istringstream screened = Screened(stream, model->pathname);
    // Triangulation is turned off so AddShapeTriangles makes its own fans. A parse failure is only
    // logged, and whatever the parser delivered is still converted and returned.
    if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, &screened, &materialReader, false, false)) {
        logging::Write(ELogLevel::Warning, "model", "glmReadOBJ(): %s: %s\n", model->pathname.c_str(), err.c_str());
    }

    // The parser's flat arrays are grouped into triples, or pairs for texture coordinates, and a
    // trailing incomplete group is ignored. These arrays must be filled before the triangles,
    // because the index checks measure against them.
    for (size_t i = 0; i + 2 < attrib.vertices.size(); i += 3) {
        model->vertices.push_back({attrib.vertices[i], attrib.vertices[i + 1], attrib.vertices[i + 2]});
    }
    for (size_t i = 0; i + 2 < attrib.normals.size(); i += 3) {
        model->normals.push_back({attrib.normals[i], attrib.normals[i + 1], attrib.normals[i + 2]});
    }
    for (size_t i = 0; i + 1 < attrib.texcoords.size(); i += 2) {
        model->texcoords.push_back({attrib.texcoords[i], attrib.texcoords[i + 1]});
    }
    // Materials are converted in the parser's order, so its material_ids can be used directly as
    // indices into model.materials.
    for (const tinyobj::material_t& material : materials) {
        model->materials.push_back(ConvertMaterial(material));
    }
    size_t dropped = 0;
    for (const tinyobj::shape_t& shape : shapes) {
        AddShapeTriangles(*model, shape.mesh, dropped);
    }
    if (dropped > 0) {
        logging::Write(ELogLevel::Warning, "model",
                       "glmReadOBJ(): %zu Flaechen mit ungueltigem Index in \"%s\" verworfen\n", dropped,
                       model->pathname.c_str());
    }
    return model;
}

float glmUnitize(GlmModel& model)
{
    if (model.vertices.empty()) {
        return 0.0f;
    }
    // Bounds start from the first vertex instead of from infinities; the empty case has already
    // returned above.
    GlmVec3 low = model.vertices[0];
    GlmVec3 high = model.vertices[0];
    for (const GlmVec3& v : model.vertices) {
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], v[axis]);
            high[axis] = std::max(high[axis], v[axis]);
        }
    }
    return ScaleIntoUnitCube(model, low, high);
}

void glmFacetNormals(GlmModel& model)
{
    model.facetnorms.clear();
    for (GlmTriangle& triangle : model.triangles) {
        const GlmVec3& a = model.vertices[triangle.vindices[0]];
        const GlmVec3& b = model.vertices[triangle.vindices[1]];
        const GlmVec3& c = model.vertices[triangle.vindices[2]];
        // The cross product of the edges ab and ac points towards a viewer who sees the corners
        // counter-clockwise.
        GlmVec3 normal = Cross(Sub(b, a), Sub(c, a));
        if (!Normalize(normal)) {
            normal = {0.0f, 0.0f, 0.0f};
        }
        // Facet normals are appended in triangle order, so after this call facetnorms[i] belongs
        // to triangles[i].
        triangle.findex = static_cast<int>(model.facetnorms.size());
        model.facetnorms.push_back(normal);
    }
}

void glmVertexNormals(GlmModel& model, float angle)
{
    // Facet normals are recomputed when they were never computed or when the triangle count
    // changed; otherwise the existing ones are used.
    if (model.facetnorms.size() != model.triangles.size()) {
        glmFacetNormals(model);
    }
    // A neighbour's normal counts when its dot product with this triangle's normal exceeds
    // cosAngle. An angle of 90 gives about 0, so faces bent by more than a right angle are left
    // out.
    const float cosAngle = static_cast<float>(std::cos(angle * std::numbers::pi / 180.0));

    std::vector<std::vector<int>> members(model.vertices.size());
    for (size_t t = 0; t < model.triangles.size(); ++t) {
        for (int v : model.triangles[t].vindices) {
            // Triangles are visited in order, so checking only back() stops a triangle that names
            // the same vertex twice from being listed twice.
            if (members[v].empty() || members[v].back() != static_cast<int>(t)) {
                members[v].push_back(static_cast<int>(t));
            }
        }
    }

    // Any normals read from the file are replaced. Each corner gets a new entry, so normals ends
    // with three per triangle, and nindices point into it.
    model.normals.clear();
    for (GlmTriangle& triangle : model.triangles) {
        const GlmVec3& own = model.facetnorms[triangle.findex];
        for (int k = 0; k < 3; ++k) {
            GlmVec3 sum{0.0f, 0.0f, 0.0f};
            // The triangle itself is in its own vertices' lists, so its own normal is summed
            // whenever its dot product with itself exceeds cosAngle.
            for (int other : members[triangle.vindices[k]]) {
                const GlmVec3& normal = model.facetnorms[model.triangles[other].findex];
                if (Dot(own, normal) > cosAngle) {
                    for (int axis = 0; axis < 3; ++axis) {
                        sum[axis] += normal[axis];
                    }
                }
            }
            if (!Normalize(sum)) {
                sum = own; // opposite faces cancel out, or a degenerate triangle
            }
            triangle.nindices[k] = static_cast<int>(model.normals.size());
            model.normals.push_back(sum);
        }
    }
}
