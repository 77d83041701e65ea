// The genre names of the Edit Track window's genre list: the ID3v1 genres
// (0 to 79) and the Winamp extensions (80 to 125), with this program's own
// spellings of a few of them. The chosen text is what the catalogue stores.
#pragma once

#include <QStringList>

const QStringList& EditGenreNames();
