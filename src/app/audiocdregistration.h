// Makes the Add New AudioCD window available by name ("Form4") to the main
// window, with the services of the running program. Called once at start-up.
#pragma once

#include <QString>
#include <QStringList>

class Form1;

void RegisterForm4(Form1* main);

// The machine's CD drives, then the disc images that stand in for drives where a machine has
// none (CANTORRA_CD_IMAGES: CUE files separated by ":").
QStringList AudioCdDrives();

// The serial of the audio CD in the drive (one of AudioCdDrives), as Add New AudioCD stores
// it; empty when the drive is none of them or holds no audio CD.
QString AudioCdSerialInDrive(const QString& drive);
