// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Drawing side of the model kit: immediate mode, meant to be compiled into a display list.
#include <GL/gl.h>

#include "render/GlmDraw.h"

namespace {

void ApplyMaterial(const GlmMaterial& material, unsigned mode)
{
    // The two bits act independently. GLM_MATERIAL sets the lighting properties for both faces,
    // and GLM_COLOR sets the current colour from the diffuse value.
    if (mode & GLM_MATERIAL) {
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, material.ambient.data());
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, material.diffuse.data());
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, material.specular.data());
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, material.shininess);
    }
    if (mode & GLM_COLOR) {
        glColor4fv(material.diffuse.data());
    }
}

} // namespace

void glmDraw(const GlmModel& model, unsigned mode)
{
    // Materials are only looked at when either bit is set. currentMaterial starts at -1, so the
    // first triangle with a material applies it and later triangles that share it skip the GL
    // calls.
    const bool useMaterials = (mode & (GLM_COLOR | GLM_MATERIAL)) != 0;
    int currentMaterial = -1;
    glBegin(GL_TRIANGLES);
    for (const GlmTriangle& triangle : model.triangles) {
        // A negative material index keeps whatever material was applied last.
        if (useMaterials && triangle.material >= 0 && triangle.material != currentMaterial) {
            currentMaterial = triangle.material;
            ApplyMaterial(model.materials[currentMaterial], mode);
        }
        // Flat mode gives one facet normal per triangle before its vertices. If GLM_SMOOTH is also
        // set, each vertex's own normal replaces it.
        if ((mode & GLM_FLAT) && triangle.findex >= 0) {
            glNormal3fv(model.facetnorms[triangle.findex].data());
        }
        for (int k = 0; k < 3; ++k) {
            if ((mode & GLM_SMOOTH) && triangle.nindices[k] >= 0) {
                glNormal3fv(model.normals[triangle.nindices[k]].data());
            }
            if ((mode & GLM_TEXTURE) && triangle.tindices[k] >= 0) {
                glTexCoord2fv(model.texcoords[triangle.tindices[k]].data());
            }
            // Vertex indices are used unchecked. Only negative normal, texture-coordinate, facet
            // and material indices are skipped.
            glVertex3fv(model.vertices[triangle.vindices[k]].data());
        }
    }
    glEnd();
}

unsigned glmList(const GlmModel& model, unsigned mode)
{
    // 0 means no list could be allocated, so nothing is compiled and the caller gets 0.
    const GLuint list = glGenLists(1);
    if (list == 0) {
        return 0;
    }
    // GL_COMPILE records the calls without drawing them now.
    glNewList(list, GL_COMPILE);
    glmDraw(model, mode);
    glEndList();
    return list;
}
