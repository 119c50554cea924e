import QtQuick
import VelkPos

// Split by seat: one check per guest, the shared lines shared out, each seat's lines whole.
SplitChecksStrip {
    objectName: "splitSeatPage"
}
