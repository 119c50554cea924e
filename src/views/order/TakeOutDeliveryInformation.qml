import QtQuick
import VelkPos

// The pick-up and delivery form: customer search on the left, the customer and address in the
// middle, the order's due time, fee and note with Save & Order on the right. The rules live in
// TakeOutDeliveryController.
Rectangle {
    id: page
    property alias controller: ctrl
    readonly property int gap: 2 * Theme.grid
    color: Theme.colors.ThemeBackgroundColor

    TakeOutDeliveryController { id: ctrl }
    Component.onCompleted: ctrl.navigatedTo()

    // ---- Search ----------------------------------------------------------------------------
    Rectangle {
        id: searchPanel
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: page.gap
        width: 400
        radius: Theme.radius
        color: Theme.colors.SurfaceColor
        border.color: Theme.colors.BorderColor
        border.width: 1

        FormTextField {
            id: searchBox
            objectName: "customerSearchBox"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: page.gap
            label: Tr.text("CustomerSearchText/Text", Tr.revision)
            hint: Tr.text("CustomerSearchHint/Text", Tr.revision)
            text: ctrl.search
            onEdited: (text) => ctrl.searchChanged(text)
        }
        ListView {
            objectName: "customerList"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: searchBox.bottom
            anchors.bottom: searchActions.top
            anchors.leftMargin: 1
            anchors.rightMargin: 1
            anchors.topMargin: page.gap
            anchors.bottomMargin: Theme.grid
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: ctrl.customers
            delegate: ListRow {
                objectName: "customerRow_" + model.customerId
                width: ListView.view.width
                glyph: "\uF323"
                title: model.customerName
                detail: model.phone
                onClicked: ctrl.customerClicked(index)
            }
        }
        Column {
            id: searchActions
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: page.gap
            spacing: Theme.grid
            VelkButton {
                objectName: "newCustomerButton"
                width: parent.width
                kind: "plain"
                glyph: "\uE710"
                text: Tr.text("NewCustomerText/Text", Tr.revision)
                onClicked: ctrl.newCustomer()
            }
            VelkButton {
                objectName: "idSearchButton"
                width: parent.width
                kind: "plain"
                glyph: "\uE8C7"
                text: Tr.text("IDSearchText/Text", Tr.revision)
                onClicked: ctrl.idSearch()
            }
            VelkButton {
                objectName: "orderHistoryButton"
                width: parent.width
                visible: ctrl.canOrderHistory
                kind: "secondary"
                glyph: "\uF3B2"
                text: Tr.text("OrderHistoryText/Text", Tr.revision)
                onClicked: ctrl.orderHistory()
            }
        }
    }

    // ---- Customer and address --------------------------------------------------------------
    Flickable {
        id: form
        anchors.left: searchPanel.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: page.gap
        width: 480
        contentHeight: formColumn.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: formColumn
            width: form.width
            spacing: page.gap

            Row {
                spacing: Theme.grid
                VelkButton {
                    objectName: "pickupToggle"
                    width: (formColumn.width - Theme.grid) / 2
                    main: true
                    enabled: ctrl.toggleEnabled || !ctrl.isDelivery
                    kind: ctrl.isDelivery ? "plain" : "primary"
                    glyph: "\uF35B"
                    text: Tr.text("PickupText/Text", Tr.revision)
                    Accessible.role: Accessible.RadioButton
                    onClicked: ctrl.setDelivery(false)
                }
                VelkButton {
                    objectName: "deliveryToggle"
                    width: (formColumn.width - Theme.grid) / 2
                    main: true
                    enabled: ctrl.toggleEnabled || ctrl.isDelivery
                    kind: ctrl.isDelivery ? "primary" : "plain"
                    glyph: "\uF35E"
                    text: Tr.text("DeliveryText/Text", Tr.revision)
                    Accessible.role: Accessible.RadioButton
                    onClicked: ctrl.setDelivery(true)
                }
            }
            FormTextField {
                id: phoneBox
                objectName: "phoneBox"
                width: formColumn.width
                label: Tr.text("PhoneText/Text", Tr.revision)
                text: ctrl.phone
                onEdited: (text) => ctrl.phoneEdited(text)
            }
            Flow {
                width: formColumn.width
                spacing: Theme.grid
                visible: ctrl.phoneList.length >= 2
                Repeater {
                    model: ctrl.phoneList
                    VelkButton {
                        objectName: "phoneChoice_" + index
                        kind: "plain"
                        text: modelData
                        onClicked: ctrl.phoneSelected(index)
                    }
                }
            }
            Row {
                spacing: Theme.grid
                FormTextField {
                    id: firstNameBox
                    objectName: "firstNameBox"
                    width: (formColumn.width - Theme.grid) / 2
                    label: Tr.text("FirstNameText/Text", Tr.revision)
                    text: ctrl.firstName
                    onEdited: (text) => ctrl.firstName = text
                }
                FormTextField {
                    id: lastNameBox
                    objectName: "lastNameBox"
                    width: (formColumn.width - Theme.grid) / 2
                    label: Tr.text("LastNameText/Text", Tr.revision)
                    text: ctrl.lastName
                    onEdited: (text) => ctrl.lastName = text
                }
            }
            FormTextField {
                id: streetBox
                objectName: "addressBox"
                width: formColumn.width
                label: Tr.text("AddressText/Text", Tr.revision)
                text: ctrl.street
                onEdited: (text) => ctrl.addressEdited(text)
            }
            Column {
                objectName: "suggestionList"
                width: formColumn.width
                visible: ctrl.suggestions.length > 0
                Repeater {
                    model: ctrl.suggestions
                    ListRow {
                        objectName: "suggestion_" + index
                        width: formColumn.width
                        glyph: "\uE707"
                        title: modelData
                        onClicked: ctrl.suggestionChosen(modelData)
                    }
                }
            }
            Flow {
                width: formColumn.width
                spacing: Theme.grid
                visible: ctrl.addressList.length >= 2
                Repeater {
                    model: ctrl.addressList
                    VelkButton {
                        objectName: "addressChoice_" + index
                        kind: "plain"
                        text: modelData
                        onClicked: ctrl.addressSelected(index)
                    }
                }
            }
            Row {
                spacing: Theme.grid
                FormTextField {
                    id: cityBox
                    objectName: "cityBox"
                    width: (formColumn.width - 2 * Theme.grid) * 0.5
                    label: Tr.text("CityText/Text", Tr.revision)
                    text: ctrl.city
                    onEdited: (text) => ctrl.city = text
                }
                FormTextField {
                    id: stateBox
                    objectName: "stateBox"
                    width: (formColumn.width - 2 * Theme.grid) * 0.2
                    label: Tr.text("StateText/Text", Tr.revision)
                    text: ctrl.state
                    onEdited: (text) => ctrl.state = text
                }
                FormTextField {
                    id: zipBox
                    objectName: "zipBox"
                    width: (formColumn.width - 2 * Theme.grid) * 0.3 - 1
                    label: Tr.text("ZipText/Text", Tr.revision)
                    text: ctrl.zip
                    onEdited: (text) => ctrl.zip = text
                }
            }
            FormTextField {
                objectName: "customerNoteBox"
                width: formColumn.width
                label: Tr.text("CustomerNoteText/Text", Tr.revision)
                text: ctrl.customerNote
                onEdited: (text) => ctrl.customerNote = text
            }
        }
    }

    // ---- The order -------------------------------------------------------------------------
    Column {
        id: orderColumn
        anchors.left: form.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: page.gap
        spacing: page.gap

        Rectangle {
            id: detailsCard
            width: orderColumn.width
            height: details.implicitHeight + 2 * page.gap
            radius: Theme.radius
            color: Theme.colors.SurfaceColor
            border.color: Theme.colors.BorderColor
            border.width: 1
            Column {
                id: details
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: page.gap
                spacing: Theme.grid
                Repeater {
                    model: [
                        { name: "dueButton", key: "DueTimeText/Text", value: ctrl.dueText },
                        { name: "deliveryFeeButton", key: "DeliveryFeeText/Text", value: ctrl.deliveryFee }
                    ]
                    ListRow {
                        objectName: modelData.name
                        width: details.width
                        title: Tr.text(modelData.key, Tr.revision)
                        trailing: modelData.value
                        onClicked: modelData.name === "dueButton" ? (duePanel.visible = !duePanel.visible)
                                                                   : ctrl.editDeliveryFee()
                    }
                }
                BranchComboBox {
                    objectName: "branchComboBox"
                    width: details.width
                }
                Text {
                    objectName: "branchAddressText"
                    width: details.width
                    visible: !ctrl.isDelivery && ctrl.branchAddress.length > 0
                    text: Tr.text("PickupAtText/Text", Tr.revision) + " " + ctrl.branchAddress
                    color: Theme.colors.SecondaryTextColor
                    font.pixelSize: Theme.fontSmall
                    wrapMode: Text.Wrap
                }
            }
        }
        FormTextField {
            objectName: "orderRemarkBox"
            width: orderColumn.width
            label: Tr.text("OrderNoteText/Text", Tr.revision)
            text: ctrl.remark
            onEdited: (text) => ctrl.remark = text
        }
        VelkButton {
            objectName: "updateMapButton"
            width: orderColumn.width
            kind: "plain"
            glyph: "\uE707"
            text: Tr.text("ShowMapText/Text", Tr.revision)
            onClicked: ctrl.updateMap()
        }
    }

    Rectangle {
        objectName: "mapFrame"
        anchors.left: form.right
        anchors.right: parent.right
        anchors.top: orderColumn.bottom
        anchors.bottom: saveButton.top
        anchors.margins: page.gap
        visible: ctrl.mapShown
        radius: Theme.radius
        color: Theme.colors.SurfaceColor
        border.color: Theme.colors.BorderColor
        border.width: 1
        // Made only while shown: the web view stays out of the page until a map is asked for.
        Loader {
            anchors.fill: parent
            anchors.margins: 1
            active: ctrl.mapShown
            sourceComponent: Component {
                CustomerMaps {
                    destination: [ctrl.street, ctrl.city, ctrl.state, ctrl.zip].join(" ")
                    onBack: ctrl.mapClosed()
                }
            }
        }
    }

    // The due date and time, over the note and map while it is open.
    Rectangle {
        id: duePanel
        objectName: "duePanel"
        visible: false
        // The calendar shows when the panel opens and closes once a date is picked; the picked
        // date then stands in its place and opens it again.
        property bool calendarOpen: true
        onVisibleChanged: if (visible) calendarOpen = true
        z: 2
        anchors.left: form.right
        anchors.right: parent.right
        anchors.top: orderColumn.top
        anchors.topMargin: detailsCard.height + Theme.grid
        anchors.leftMargin: page.gap
        anchors.rightMargin: page.gap
        height: dueColumn.implicitHeight + 2 * page.gap
        radius: Theme.radius
        color: Theme.colors.SurfaceColor
        border.color: Theme.colors.ThemeColorPrimary
        border.width: 2
        Column {
            id: dueColumn
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: page.gap
            spacing: page.gap
            VelkButton {
                objectName: "pickupDateButton"
                visible: !duePanel.calendarOpen
                anchors.horizontalCenter: parent.horizontalCenter
                kind: "plain"
                text: ctrl.dueText
                onClicked: duePanel.calendarOpen = true
            }
            CalendarView {
                objectName: "pickupCalendar"
                visible: duePanel.calendarOpen
                prefix: "pickupCalendar"
                year: ctrl.dueDate ? ctrl.dueDate.getFullYear() : new Date().getFullYear()
                month: ctrl.dueDate ? ctrl.dueDate.getMonth() : new Date().getMonth()
                selected: ctrl.dueDate ? ctrl.dueDate : null
                onPicked: (year, month, day) => {
                    ctrl.pickDate(year, month, day)
                    duePanel.calendarOpen = false
                }
            }
            Row {
                spacing: page.gap
                NoLocaleTimePicker {
                    objectName: "pickupTimePicker"
                    anchors.verticalCenter: parent.verticalCenter
                    onSelectedTimeChanged: ctrl.pickTime(selectedTime)
                }
                VelkButton {
                    objectName: "dueDoneButton"
                    glyph: "\uE73E"
                    Accessible.name: Tr.text("DoneText/Text", Tr.revision)
                    onClicked: duePanel.visible = false
                }
            }
        }
    }

    VelkButton {
        id: saveButton
        objectName: "saveAndOrderButton"
        anchors.left: form.right
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: page.gap
        main: true
        enabled: !ctrl.saving
        glyph: "\uE72A"
        text: Tr.text("SaveAndOrderText/Text", Tr.revision)
        onClicked: ctrl.saveAndOrder()
    }

    // Enter moves the focus on: phone to first name, address to city, state and zip; the last
    // box of a group hands it to the sink below, so the on-screen keyboard closes.
    Connections {
        target: phoneBox.input
        function onAccepted() { firstNameBox.input.forceActiveFocus() }
        function onEditingFinished() { ctrl.phoneFocusLost(phoneBox.input.text) }
    }
    Connections {
        target: lastNameBox.input
        function onAccepted() { keyboardSink.forceActiveFocus() }
    }
    Connections {
        target: firstNameBox.input
        function onAccepted() { keyboardSink.forceActiveFocus() }
    }
    Connections {
        target: streetBox.input
        function onAccepted() { cityBox.input.forceActiveFocus() }
        function onActiveFocusChanged() { if (streetBox.input.activeFocus) ctrl.addressFocused() }
    }
    Connections {
        target: cityBox.input
        function onAccepted() { stateBox.input.forceActiveFocus() }
    }
    Connections {
        target: stateBox.input
        function onAccepted() { zipBox.input.forceActiveFocus() }
    }
    Connections {
        target: zipBox.input
        function onAccepted() { keyboardSink.forceActiveFocus() }
    }

    // Takes the focus after the last box of a group, so the on-screen keyboard closes.
    Item {
        id: keyboardSink
        objectName: "DoNotRemove_PickyUserFixButton"
        focus: false
        activeFocusOnTab: false
    }
}
