<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>WelcomeDialog</name>
    <message>
        <source>Language</source>
        <translation>Tongue</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Onward</translation>
    </message>
</context>
</TS>
