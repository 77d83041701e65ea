// The test program's own program folder, and small file helpers.
#pragma once

#include <QString>

// The program folder the tests run against (CANTORRA_HOME), the test program's scratch one.
QString TestProgramFolder();

// Writes a file of the program folder (relative path), creating folders.
void WriteProgramFile(const QString& relativePath, const QByteArray& contents);

// Removes a file of the program folder, if present.
void RemoveProgramFile(const QString& relativePath);
