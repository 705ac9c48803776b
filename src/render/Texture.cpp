// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

CTexture::CTexture()
{
    glGenTextures(kTextureSlots, names.data());
}

CTexture::~CTexture()
{
    for (GLuint list : bindLists) {
        if (list != 0) {
            glDeleteLists(list, 1);
        }
    }
    glDeleteTextures(kTextureSlots, names.data());
}

bool CTexture::Load(int slot, const char* path)
{
    if (!InRange(slot)) {
        return false;
    }
    SDL_Surface* image = IMG_Load(path);
    if (image == nullptr) {
        return false;
    }
    // Bytes in memory R, G, B, A whatever the file held; the blit converts.
    SDL_Surface* rgba = SDL_CreateRGBSurface(0, image->w, image->h, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
    if (rgba == nullptr) {
        SDL_FreeSurface(image);
        return false;
    }
    // A plain alpha-blended blit would leave the destination's alpha at 0 and darken the
    // colours, so images with transparency (font, particles, glow) would vanish: copy the
    // source's alpha channel as it is.
    if ((image->flags & SDL_SRCALPHA) != 0) {
        SDL_SetAlpha(image, 0, SDL_ALPHA_OPAQUE);
    }
    SDL_UpperBlit(image, nullptr, rgba, nullptr);

    glBindTexture(GL_TEXTURE_2D, names[slot]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(image);

    if (names[slot] == 0) {
        return false;
    }
    const GLuint list = glGenLists(1);
    if (list == 0) {
        return false;
    }
    glNewList(list, GL_COMPILE);
    glBindTexture(GL_TEXTURE_2D, names[slot]);
    glEndList();
    // The displaced list would otherwise stay allocated for the rest of the run.
    if (bindLists[slot] != 0) {
        glDeleteLists(bindLists[slot], 1);
    }
    bindLists[slot] = list;
    return true;
}

bool CTexture::Bind(int slot)
{
    if (!InRange(slot) || names[slot] == 0) {
        return false;
    }
    // A slot never loaded keeps the previous binding; calling list 0 would only raise a GL error.
    if (bindLists[slot] != 0) {
        glCallList(bindLists[slot]);
    }
    return true;
}

GLuint CTexture::TextureName(int slot) const
{
    return InRange(slot) ? names[slot] : 0;
}

GLuint CTexture::BindList(int slot) const
{
    return InRange(slot) ? bindLists[slot] : 0;
}
