<?xml version="1.0" encoding="utf-8"?>
<!--
SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
SPDX-License-Identifier: GPL-3.0-or-later
-->
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>brisko::ui::NetworkTexts</name>
    <message numerus="yes">
        <source>Every die of this game (%n roll(s)) was checked against the server&apos;s commitment: all are fair.</source>
        <translation>
            <numerusform>Every die of this game (%n roll) was checked against the server&apos;s commitment: all are fair.</numerusform>
            <numerusform>Every die of this game (%n rolls) was checked against the server&apos;s commitment: all are fair.</numerusform>
        </translation>
    </message>
</context>
</TS>
