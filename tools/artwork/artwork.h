// The artwork generator: the intro's logo and font sheet drawn for a group's
// name, tagline and colour scheme, as indexed pictures, and their PNG bytes.
// No file is read or written here; make_artwork.cpp is the command line.
//
//     drawLogo(name, tagline, scheme)   logo.h   (throws Refusal)
//     nameFault(name), taglineFault(t)  logo.h   (the refusal's words, or "")
//     drawFont(scheme)                  font.h
//     schemes(), findScheme(name)       palette.h
//     encodeIndexedPng(picture)         png_encode.h
#pragma once

#include "font.h"
#include "indexed_picture.h"
#include "logo.h"
#include "palette.h"
#include "png_encode.h"
