import QtQuick
import VelkPos

// One check of a split preview: its number, its seat sections with each line's quantity, name,
// modifiers, share and price, and its subtotal (or, split by amounts, its amount). In the split
// by item a tap on an entry takes it out, and the add button puts the selected lines on it.
Rectangle {
    id: card
    property int checkIndex: 0
    property int checkNumber: 1
    property string total
    property var sections
    property bool showShares: false
    property bool entriesTappable: false
    property bool canAdd: false
    property bool canDelete: false
    signal addHere()
    signal entryTapped(int sectionIndex, int entryIndex)
    signal deleteRequested()

    width: 320
    radius: Theme.radius
    color: Theme.colors.SurfaceColor
    border.color: Theme.colors.BorderColor
    border.width: 1
    clip: true

    Rectangle {
        id: head
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: Theme.touch + Theme.grid
        radius: Theme.radius
        color: Theme.colors.ThemeColorPrimary
        Rectangle {  // square lower corners
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: Theme.radius
            color: parent.color
        }
        Text {
            anchors.left: parent.left
            anchors.leftMargin: 2 * Theme.grid
            anchors.verticalCenter: parent.verticalCenter
            text: Tr.text("CheckText/Text", Tr.revision) + " " + card.checkNumber
            color: Theme.colors.OnPrimaryText
            font.pixelSize: Theme.fontTitle
            font.weight: Font.DemiBold
        }
        VelkButton {
            objectName: "deleteCheckButton_" + card.checkNumber
            visible: card.canDelete
            anchors.right: parent.right
            anchors.rightMargin: Theme.grid / 2
            anchors.verticalCenter: parent.verticalCenter
            kind: "danger"
            glyph: "\uE74D"
            Accessible.name: Tr.text("DeleteCheckText/Text", Tr.revision)
            onClicked: card.deleteRequested()
        }
    }

    Flickable {
        id: body
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: head.bottom
        anchors.bottom: addButton.visible ? addButton.top : foot.top
        anchors.margins: Theme.grid
        contentHeight: sectionColumn.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: sectionColumn
            width: body.width
            spacing: Theme.grid
            Repeater {
                model: card.sections
                delegate: Column {
                    id: sectionItem
                    width: sectionColumn.width
                    readonly property int sectionIndex: index
                    Text {
                        width: parent.width
                        text: model.formattedSeatName
                        color: Theme.colors.SecondaryTextColor
                        font.pixelSize: Theme.fontSmall
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                        bottomPadding: Theme.grid / 2
                    }
                    Repeater {
                        model: details
                        delegate: Rectangle {
                            id: entry
                            objectName: "splitEntry_" + card.checkNumber + "_" + model.lineId
                            width: sectionItem.width
                            height: Math.max(card.entriesTappable ? Theme.touch : 0, entryRow.implicitHeight + Theme.grid)
                            color: tap.pressed ? Theme.colors.PressedOverlay : "transparent"
                            radius: Theme.radius / 2
                            Accessible.role: card.entriesTappable ? Accessible.Button : Accessible.StaticText
                            Accessible.name: model.name
                            Accessible.onPressAction: if (card.entriesTappable) card.entryTapped(sectionItem.sectionIndex, index)
                            Row {
                                id: entryRow
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: Theme.grid
                                Text {
                                    width: 36
                                    text: model.quantity
                                    color: Theme.colors.SecondaryTextColor
                                    font.pixelSize: Theme.fontBody
                                }
                                Column {
                                    width: parent.width - 36 - priceText.width - 2 * Theme.grid
                                    Text {
                                        width: parent.width
                                        text: model.name
                                        color: Theme.colors.PrimaryTextColor
                                        font.pixelSize: Theme.fontBody
                                        elide: Text.ElideRight
                                    }
                                    Text {
                                        width: parent.width
                                        visible: model.modifiers.length > 0
                                        text: model.modifiers.trim()
                                        color: Theme.colors.SecondaryTextColor
                                        font.pixelSize: Theme.fontSmall
                                        wrapMode: Text.Wrap
                                    }
                                }
                                Column {
                                    id: priceText
                                    width: 96
                                    Text {
                                        width: parent.width
                                        horizontalAlignment: Text.AlignRight
                                        text: model.price
                                        color: Theme.colors.PrimaryTextColor
                                        font.pixelSize: Theme.fontBody
                                    }
                                    Text {
                                        width: parent.width
                                        horizontalAlignment: Text.AlignRight
                                        visible: card.showShares && model.ratioString !== "1"
                                        text: model.ratioString
                                        color: Theme.colors.SecondaryTextColor
                                        font.pixelSize: Theme.fontSmall
                                    }
                                }
                            }
                            TapHandler {
                                id: tap
                                enabled: card.entriesTappable
                                onTapped: card.entryTapped(sectionItem.sectionIndex, index)
                            }
                        }
                    }
                }
            }
        }
    }

    VelkButton {
        id: addButton
        objectName: "addToCheckButton_" + card.checkNumber
        visible: card.canAdd
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: foot.top
        anchors.margins: Theme.grid
        kind: "secondary"
        glyph: "\uE710"
        text: Tr.text("AddSelectedText/Text", Tr.revision)
        onClicked: card.addHere()
    }

    Rectangle {
        id: foot
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Theme.touch
        color: Theme.colors.ThemeBackgroundColor
        border.color: Theme.colors.BorderColor
        border.width: 1
        Text {
            anchors.left: parent.left
            anchors.leftMargin: 2 * Theme.grid
            anchors.verticalCenter: parent.verticalCenter
            text: Tr.text("SubtotalText/Text", Tr.revision)
            color: Theme.colors.SecondaryTextColor
            font.pixelSize: Theme.fontBody
        }
        Text {
            objectName: "checkTotal_" + card.checkNumber
            anchors.right: parent.right
            anchors.rightMargin: 2 * Theme.grid
            anchors.verticalCenter: parent.verticalCenter
            text: card.total
            color: Theme.colors.PrimaryTextColor
            font.pixelSize: Theme.fontTitle
            font.weight: Font.DemiBold
        }
    }
}
