// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "render/Model.h"

#include "render/GlmDraw.h"

CModel::~CModel()
{
    for (GLuint list : lists) {
        if (list != 0) {
            glDeleteLists(list, 1);
        }
    }
}

bool CModel::Load(unsigned slot, const char* path)
{
    if (slot >= kModelSlots) {
        return false;
    }
    std::unique_ptr<GlmModel> model = glmReadOBJ(path);
    glmUnitize(*model);
    glmFacetNormals(*model);
    glmVertexNormals(*model, 90.0f);
    // Colour and texture come from the caller: no materials in the list.
    const GLuint list = glmList(*model, GLM_SMOOTH | GLM_TEXTURE);
    // The displaced list would otherwise stay allocated for the rest of the run.
    if (lists[slot] != 0) {
        glDeleteLists(lists[slot], 1);
    }
    lists[slot] = list;
    return true;
}

void CModel::Draw(unsigned slot)
{
    // An unloaded slot draws nothing; calling list 0 would only raise a GL error.
    if (slot < kModelSlots && lists[slot] != 0) {
        glCallList(lists[slot]);
    }
}
