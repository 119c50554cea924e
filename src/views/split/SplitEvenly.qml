import QtQuick
import VelkPos

// Split evenly: every check holds every seat and line at one share; "Split By" picks the count.
SplitChecksStrip {
    objectName: "splitEvenlyPage"
    showSplitBy: true
}
