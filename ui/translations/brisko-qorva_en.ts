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
<context>
    <name>brisko::ui::NetworkPlay</name>
    <message numerus="yes">
        <source>Your move with %1: the computer plays it in %n second(s) unless you act.</source>
        <translation>
            <numerusform>Your move with %1: the computer plays it in %n second unless you act.</numerusform>
            <numerusform>Your move with %1: the computer plays it in %n seconds unless you act.</numerusform>
        </translation>
    </message>
</context>
</TS>
