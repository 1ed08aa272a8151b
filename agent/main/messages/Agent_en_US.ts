<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The program's texts are written in English: its English translation
     translates nothing and makes English a language the agent can choose. -->
<TS version="2.1" language="en_US" sourcelanguage="en_US">
</TS>
