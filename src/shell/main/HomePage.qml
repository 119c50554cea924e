import QtQuick
import VelkPos

// The home page: the branch's order-type and action buttons on the layout's grid, the time of
// the order server's last synchronisation and the exit (or log-out) button.
Rectangle {
    id: page
    property alias controller: ctrl
    readonly property int gap: 3 * Theme.grid
    color: Theme.colors.ThemeBackgroundColor

    HomePageController { id: ctrl }
    Component.onCompleted: ctrl.navigatedTo()
    Component.onDestruction: ctrl.navigatedFrom()

    // The buttons: grid column = the layout's X, row = its Y. Cells are sized for at least four
    // columns and three rows, so a small layout does not blow its buttons up; the grid is centred.
    Item {
        id: area
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: footer.top
        anchors.margins: 4 * Theme.grid
        readonly property int cellColumns: Math.max(ctrl.columns, 4)
        readonly property int cellRows: Math.max(ctrl.rows, 3)
        readonly property real cellHeight: Math.max(Theme.touchMain, (height - (cellRows - 1) * page.gap) / cellRows)
        readonly property real cellWidth: Math.max(Theme.touchMain,
                                                   Math.min((width - (cellColumns - 1) * page.gap) / cellColumns,
                                                            cellHeight * 1.8))

        Item {
            objectName: "homeGrid"
            anchors.centerIn: parent
            width: ctrl.columns * area.cellWidth + (ctrl.columns - 1) * page.gap
            height: ctrl.rows * area.cellHeight + (ctrl.rows - 1) * page.gap

            Repeater {
                model: ctrl.buttons
                Tile {
                    objectName: model.name
                    visible: model.shown
                    x: model.column * (area.cellWidth + page.gap)
                    y: model.row * (area.cellHeight + page.gap)
                    width: area.cellWidth
                    height: area.cellHeight
                    glyph: model.glyph
                    text: Tr.text(model.labelKey, Tr.revision)
                    fillColor: model.themed ? Theme.colors.ThemeColorPrimary : model.fill
                    textColor: model.themed ? Theme.colors.OnPrimaryText : model.ink
                    onClicked: ctrl.activate(model.typeId)
                }
            }
        }
    }

    Badge {
        objectName: "testingMarker"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: Theme.grid
        visible: ctrl.isTesting
        text: Tr.text("TestingText/Text", Tr.revision)
    }

    Rectangle {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Theme.touchMain + 2 * Theme.grid
        color: Theme.colors.SurfaceColor

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: 1
            color: Theme.colors.BorderColor
        }

        Row {
            anchors.left: parent.left
            anchors.leftMargin: 4 * Theme.grid
            anchors.right: exitButton.left
            anchors.rightMargin: 2 * Theme.grid
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3 * Theme.grid

            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.grid / 2
                Text {
                    text: Tr.text("LastSyncText/Text", Tr.revision)
                    color: Theme.colors.SecondaryTextColor
                    font.pixelSize: Theme.fontSmall
                }
                Text {
                    objectName: "lastSyncText"
                    text: ctrl.lastSyncText
                    color: Theme.colors.PrimaryTextColor
                    font.pixelSize: Theme.fontBody
                    font.weight: Font.DemiBold
                }
            }

            Rectangle {
                objectName: "syncWarnBox"
                anchors.verticalCenter: parent.verticalCenter
                visible: ctrl.syncWarning
                height: Theme.touch
                width: warnRow.implicitWidth + 4 * Theme.grid
                radius: Theme.radius
                color: Theme.colors.NoticeErrorBackground
                border.color: Theme.colors.NoticeErrorAccent
                border.width: 1

                Row {
                    id: warnRow
                    anchors.centerIn: parent
                    spacing: Theme.grid
                    IconText {
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: "\uF329"
                        size: 20
                        color: Theme.colors.NoticeErrorAccent
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: Tr.text("SyncWarnText/Text", Tr.revision)
                        color: Theme.colors.NoticeErrorAccent
                        font.pixelSize: Theme.fontBody
                    }
                }
            }
        }

        VelkButton {
            id: exitButton
            objectName: "exitButton"
            anchors.right: parent.right
            anchors.rightMargin: 4 * Theme.grid
            anchors.verticalCenter: parent.verticalCenter
            kind: "plain"
            main: true
            width: Math.max(implicitWidth, 200)
            glyph: ctrl.exitGlyph
            text: Tr.text(ctrl.exitKey, Tr.revision)
            onClicked: ctrl.exit()
        }
    }
}
