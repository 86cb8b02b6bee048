<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>WordHelper</name>
    <message numerus="yes">
        <source>%n flagged place(s) not marked: the text there changed while the check ran. Check again to see them.</source>
        <translation>
            <numerusform>%n 处错误未标出：检查期间那里的文字已改动。请重新检查以查看。</numerusform>
        </translation>
    </message>
</context>
</TS>
