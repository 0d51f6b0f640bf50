<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>ClipboardPicture</name>
    <message>
        <source>剪贴板里的图片读不出来：%1</source>
        <translation>The image on the clipboard cannot be read: %1</translation>
    </message>
    <message>
        <source>能粘贴的只有 PNG、GIF、WebP、JPEG、BMP、ICO 和 SVG 图片，剪贴板给的是 %1</source>
        <translation>only PNG, GIF, WebP, JPEG, BMP, ICO and SVG images can be pasted, and the clipboard offers %1</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>没有数据</source>
        <translation>no data</translation>
    </message>
    <message>
        <source>标为 %1，数据却是 %2 图片</source>
        <translation>marked as %1, but the data is %2</translation>
    </message>
    <message>
        <source>标为 %1，数据却不是图片</source>
        <translation>marked as %1, but the data is not an image</translation>
    </message>
    <message>
        <source>内存不够</source>
        <translation>not enough memory</translation>
    </message>
    <message>
        <source>检查时出错</source>
        <translation>an error occurred while checking it</translation>
    </message>
</context>
<context>
    <name>DataKind</name>
    <message>
        <source>WOFF 字体</source>
        <translation>WOFF font</translation>
    </message>
    <message>
        <source>WOFF2 字体</source>
        <translation>WOFF2 font</translation>
    </message>
    <message>
        <source>TrueType 字体</source>
        <translation>TrueType font</translation>
    </message>
    <message>
        <source>OpenType 字体</source>
        <translation>OpenType font</translation>
    </message>
    <message>
        <source>字体集</source>
        <translation>font collection</translation>
    </message>
    <message>
        <source>PDF 文档</source>
        <translation>PDF document</translation>
    </message>
    <message>
        <source>WebAssembly 模块</source>
        <translation>WebAssembly module</translation>
    </message>
    <message>
        <source>M4A 音频</source>
        <translation>M4A audio</translation>
    </message>
    <message>
        <source>QuickTime 视频</source>
        <translation>QuickTime video</translation>
    </message>
    <message>
        <source>3GP 视频</source>
        <translation>3GP video</translation>
    </message>
    <message>
        <source>3G2 视频</source>
        <translation>3G2 video</translation>
    </message>
    <message>
        <source>MP4 视频</source>
        <translation>MP4 video</translation>
    </message>
    <message>
        <source>WebM 视频</source>
        <translation>WebM video</translation>
    </message>
    <message>
        <source>Matroska 视频</source>
        <translation>Matroska video</translation>
    </message>
    <message>
        <source>Ogg 视频</source>
        <translation>Ogg video</translation>
    </message>
    <message>
        <source>Ogg 音频</source>
        <translation>Ogg audio</translation>
    </message>
    <message>
        <source>WAV 音频</source>
        <translation>WAV audio</translation>
    </message>
    <message>
        <source>ZIP 压缩包</source>
        <translation>ZIP archive</translation>
    </message>
    <message>
        <source>gzip 压缩数据</source>
        <translation>gzip data</translation>
    </message>
    <message>
        <source>MP3 音频</source>
        <translation>MP3 audio</translation>
    </message>
    <message>
        <source>数据</source>
        <translation>data</translation>
    </message>
</context>
<context>
    <name>Diagnosis</name>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>“%1” 不是注册的媒体类型：JPEG 的类型是 “image/jpeg”。</source>
        <translation>“%1” is not a registered media type: the type for JPEG is “image/jpeg”.</translation>
    </message>
    <message>
        <source>而且数据也不是 JPEG，是 %1。</source>
        <translation>And the data is not JPEG either, but %1.</translation>
    </message>
    <message>
        <source>地址没有声明类型，浏览器会把它当作 text/plain：数据是 %1。</source>
        <translation>The address declares no type, so browsers take it as text/plain: the data is %1.</translation>
    </message>
    <message>
        <source>“%1” 是旧的写法：%2注册的类型是 “%3”。</source>
        <translation>“%1” is an old form: the registered type for %2 is “%3”.</translation>
    </message>
    <message>
        <source>声明的类型 “%1” 与数据不符：数据是 %2。</source>
        <translation>The declared type “%1” does not match the data: the data is %2.</translation>
    </message>
    <message numerus="yes">
        <source>中间的按钮照样把这 %1 个字节写入 temp.png</source>
        <translation>
            <numerusform>the middle button writes the %1 byte to temp.png as it is</numerusform>
            <numerusform>the middle button writes the %1 bytes to temp.png as they are</numerusform>
        </translation>
    </message>
    <message>
        <source>文本是干净的标准 Base64：右边的按钮显示这张 %1 图片并存为 temp.png，%2。</source>
        <translation>The text is clean standard Base64: the right-hand button shows this %1 image and saves it as temp.png, and %2.</translation>
    </message>
    <message>
        <source>这是 %1 图片，右边的按钮不读这种图片</source>
        <translation>The image is %1, a format the right-hand button does not read</translation>
    </message>
    <message>
        <source>这是 %1，不是图片，右边的按钮不读它</source>
        <translation>The data is not an image (%1), and the right-hand button does not read it</translation>
    </message>
    <message>
        <source>数据不是已知的图片，右边的按钮不读它</source>
        <translation>The data is not a known image, and the right-hand button does not read it</translation>
    </message>
    <message>
        <source>%1，会报 “Unsupported stream format.”；%2。</source>
        <translation>%1: it reports “Unsupported stream format.”; %2.</translation>
    </message>
    <message>
        <source>文本是干净的标准 Base64。%1</source>
        <translation>The text is clean standard Base64. %1</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>image</translation>
    </message>
    <message>
        <source>字体</source>
        <translation>font</translation>
    </message>
    <message>
        <source>文档</source>
        <translation>document</translation>
    </message>
    <message>
        <source>音频</source>
        <translation>audio</translation>
    </message>
    <message>
        <source>视频</source>
        <translation>video</translation>
    </message>
    <message>
        <source>压缩包</source>
        <translation>archive</translation>
    </message>
    <message>
        <source>数据</source>
        <translation>data</translation>
    </message>
    <message numerus="yes">
        <source>而按%1的结构，它至少有 %2 字节</source>
        <translation>
            <numerusform>while its %1 structure needs at least %2 byte</numerusform>
            <numerusform>while its %1 structure needs at least %2 bytes</numerusform>
        </translation>
    </message>
    <message>
        <source>%1的结构在这之前还没有结束</source>
        <translation>while its %1 structure has not ended by then</translation>
    </message>
    <message numerus="yes">
        <source>数据不完整：只有 %1 字节，%2。“修复文本”补不回缺少的部分：请从原处重新复制完整的数据。</source>
        <translation>
            <numerusform>The data is incomplete: there is only %1 byte, %2. “Repair text” cannot bring back what is missing: copy the whole data again from where it came from.</numerusform>
            <numerusform>The data is incomplete: there are only %1 bytes, %2. “Repair text” cannot bring back what is missing: copy the whole data again from where it came from.</numerusform>
        </translation>
    </message>
    <message>
        <source>第 %1 行第 %2 列</source>
        <translation>line %1, column %2</translation>
    </message>
    <message>
        <source>这是 URL 编码的 data: 地址，数据不是 Base64：两个按钮都读不了它。“修复文本”把它写成 Base64 的 data: 地址。</source>
        <translation>This is a URL-encoded data: URL, whose data is not Base64: neither button can read it. “Repair text” rewrites it as a Base64 data: URL.</translation>
    </message>
    <message>
        <source>文本是 data: 地址，数据前有前缀 “%1”：两个按钮都会把前缀的字母当作数据，右边的按钮因此报 “Unsupported stream format.”，中间的按钮写出的字节是错的。</source>
        <translation>The text is a data: URL with the prefix “%1” before its data: both buttons take the prefix’s letters as data, so the right-hand button reports “Unsupported stream format.” and the middle button writes wrong bytes.</translation>
    </message>
    <message numerus="yes">
        <source>这段 Base64 之外，文本里还有 %1 个其他字符（第一个在%2）：两个按钮都读整个文本，会把其中的字母和数字也当作数据。</source>
        <translation>
            <numerusform>Besides this Base64, the text holds %1 other character (at %2): both buttons read the whole text and take its letters and digits as data too.</numerusform>
            <numerusform>Besides this Base64, the text holds %1 other characters (the first at %2): both buttons read the whole text and take its letters and digits as data too.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>文本用 URL 安全的字母表写成：%1 处 “-” 或 “_”（第一处在%2），两个按钮只认标准字母表的 “+” 和 “/”。</source>
        <translation>
            <numerusform>The text is written in the URL-safe alphabet: %1 “-” or “_” (at %2), while both buttons only know the standard alphabet’s “+” and “/”.</numerusform>
            <numerusform>The text is written in the URL-safe alphabet: %1 “-” or “_” (the first at %2), while both buttons only know the standard alphabet’s “+” and “/”.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>文本含 %1 个不属于任何 Base64 字母表的字符，第一个是%2的 %3。“修复文本”会删去它们。</source>
        <translation>
            <numerusform>The text has %1 character that belongs to no Base64 alphabet, %3 at %2. “Repair text” removes it.</numerusform>
            <numerusform>The text has %1 characters that belong to no Base64 alphabet; the first is %3 at %2. “Repair text” removes them.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1的 “=” 后面还有 Base64 字符：这像是 %2 段 Base64 连在了一起。修复后各段的字节前后相连。</source>
        <translation>The “=” at %1 is followed by more Base64 characters: this looks like %2 pieces of Base64 run together. The repair puts their bytes one after another.</translation>
    </message>
    <message>
        <source>长度多出一个字符：%1的 %2 单独成组，构不成一个字节，像是文本被截断了。修复时舍去它。</source>
        <translation>The length is one character too long: %2 at %1 stands alone in its group and makes no byte, as if the text had been cut off. The repair drops it.</translation>
    </message>
    <message numerus="yes">
        <source>末尾少了 %1 个填充字符 “=”：补上填充也不能让数据变完整。</source>
        <translation>
            <numerusform>The end lacks %1 padding character “=”: adding it cannot make the data whole.</numerusform>
            <numerusform>The end lacks %1 padding characters “=”: adding them cannot make the data whole.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>末尾少了 %1 个填充字符 “=”。修复时补上。</source>
        <translation>
            <numerusform>The end lacks %1 padding character “=”. The repair adds it.</numerusform>
            <numerusform>The end lacks %1 padding characters “=”. The repair adds them.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>末尾多了 %1 个填充字符 “=”（第一个在%2）。修复时去掉。</source>
        <translation>
            <numerusform>There is %1 padding character “=” too many at the end (at %2). The repair removes it.</numerusform>
            <numerusform>There are %1 padding characters “=” too many at the end (the first at %2). The repair removes them.</numerusform>
        </translation>
    </message>
    <message>
        <source>最后一个字符 %1（%2）在最后一个完整字节之后的位不为零：标准的编码器不会这样写，严格的解码器会拒绝它。修复时清零。</source>
        <translation>The last character, %1 (%2), has bits set after the last whole byte: a standard encoder never writes that, and a strict decoder rejects it. The repair clears them.</translation>
    </message>
    <message>
        <source>，多 %1</source>
        <translation>, %1 more</translation>
    </message>
    <message numerus="yes">
        <source>，在用 gzip 压缩的页面里约占 %1 字节。</source>
        <translation>
            <numerusform>, about %1 byte in a page served with gzip.</numerusform>
            <numerusform>, about %1 bytes in a page served with gzip.</numerusform>
        </translation>
    </message>
    <message>
        <source>。</source>
        <translation>.</translation>
    </message>
    <message numerus="yes">
        <source>解码后 %1 字节；这个 URL 编码的 data: 地址 %2 个字符，写成 Base64 的 data: 地址 %3 个字符%4</source>
        <translation>
            <numerusform>Decoded: %1 byte; this URL-encoded data: URL is %2 characters, as a Base64 data: URL %3 characters%4</numerusform>
            <numerusform>Decoded: %1 bytes; this URL-encoded data: URL is %2 characters, as a Base64 data: URL %3 characters%4</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>解码后 %1 字节；Base64 %2 个字符%3；data: 地址 %4 个字符%5</source>
        <translation>
            <numerusform>Decoded: %1 byte; as Base64 %2 characters%3; as a data: URL %4 characters%5</numerusform>
            <numerusform>Decoded: %1 bytes; as Base64 %2 characters%3; as a data: URL %4 characters%5</numerusform>
        </translation>
    </message>
    <message>
        <source>Vite 默认内联小于 %1 字节的文件（build.assetsInlineLimit）：这份数据会被内联。</source>
        <translation>By default Vite inlines files smaller than %1 bytes (build.assetsInlineLimit): this data would be inlined.</translation>
    </message>
    <message>
        <source>Vite 默认内联小于 %1 字节的文件（build.assetsInlineLimit）：这份数据不会被内联。</source>
        <translation>By default Vite inlines files smaller than %1 bytes (build.assetsInlineLimit): this data would not be inlined.</translation>
    </message>
    <message>
        <source>webpack 的资源模块默认内联不超过 %1 字节的文件（dataUrlCondition.maxSize）：这份数据会被内联。</source>
        <translation>By default webpack’s asset modules inline files of at most %1 bytes (dataUrlCondition.maxSize): this data would be inlined.</translation>
    </message>
    <message>
        <source>webpack 的资源模块默认内联不超过 %1 字节的文件（dataUrlCondition.maxSize）：这份数据不会被内联。</source>
        <translation>By default webpack’s asset modules inline files of at most %1 bytes (dataUrlCondition.maxSize): this data would not be inlined.</translation>
    </message>
    <message>
        <source>常见的电子邮件程序（如 Gmail、Outlook）不显示 data: 图片。</source>
        <translation>Common e-mail programs (such as Gmail and Outlook) do not show data: images.</translation>
    </message>
    <message numerus="yes">
        <source>文本含 %1 处换行（第一处在%2）：右边的按钮会跳过它们，中间的按钮却会因此写出错误的字节。</source>
        <translation>
            <numerusform>The text has %1 line break (at %2): the right-hand button skips it, but it makes the middle button write wrong bytes.</numerusform>
            <numerusform>The text has %1 line breaks (the first at %2): the right-hand button skips them, but they make the middle button write wrong bytes.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>文本含 %1 个空格或制表符（第一个在%2）：右边的按钮会跳过它们，中间的按钮却会因此写出错误的字节。</source>
        <translation>
            <numerusform>The text has %1 space or tab (at %2): the right-hand button skips it, but it makes the middle button write wrong bytes.</numerusform>
            <numerusform>The text has %1 spaces or tabs (the first at %2): the right-hand button skips them, but they make the middle button write wrong bytes.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>文本含 %1 处网址的百分号编码，第一处是%2的 %3。“修复文本”会把它们还原。</source>
        <translation>
            <numerusform>The text has %1 URL percent escape, %3 at %2. “Repair text” turns it back.</numerusform>
            <numerusform>The text has %1 URL percent escapes; the first is %3 at %2. “Repair text” turns them back.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>文本含 %1 处 JSON 或 JavaScript 的转义，第一处是%2的 %3。“修复文本”会把它们还原。</source>
        <translation>
            <numerusform>The text has %1 JSON or JavaScript escape, %3 at %2. “Repair text” turns it back.</numerusform>
            <numerusform>The text has %1 JSON or JavaScript escapes; the first is %3 at %2. “Repair text” turns them back.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>文本含 %1 处 HTML 字符引用，第一处是%2的 %3。“修复文本”会把它们还原。</source>
        <translation>
            <numerusform>The text has %1 HTML character reference, %3 at %2. “Repair text” turns it back.</numerusform>
            <numerusform>The text has %1 HTML character references; the first is %3 at %2. “Repair text” turns them back.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>JpegShrink</name>
    <message>
        <source>JFIF 头（APP0）</source>
        <translation>JFIF header (APP0)</translation>
    </message>
    <message>
        <source>JFIF 缩略图（APP0）</source>
        <translation>JFIF thumbnail (APP0)</translation>
    </message>
    <message>
        <source>EXIF（APP1）</source>
        <translation>EXIF (APP1)</translation>
    </message>
    <message>
        <source>XMP（APP1）</source>
        <translation>XMP (APP1)</translation>
    </message>
    <message>
        <source>Photoshop 信息（APP13）</source>
        <translation>Photoshop information (APP13)</translation>
    </message>
    <message>
        <source>注释（COM）</source>
        <translation>Comment (COM)</translation>
    </message>
    <message>
        <source>APP%1 段</source>
        <translation>APP%1 segment</translation>
    </message>
    <message>
        <source>%1，%2 字节</source>
        <translation>%1, %2 bytes</translation>
    </message>
    <message>
        <source>不是 JPEG 数据。</source>
        <translation>This is not JPEG data.</translation>
    </message>
    <message>
        <source>JPEG 数据读不出来。</source>
        <translation>The JPEG data cannot be read.</translation>
    </message>
    <message>
        <source>图片太大，超出了解码的限度。</source>
        <translation>The picture is too large to decode within the limits.</translation>
    </message>
    <message>
        <source>JPEG 数据有损坏，原样保留。</source>
        <translation>The JPEG data is damaged, so it is kept as it is.</translation>
    </message>
    <message>
        <source>JPEG 数据无法重新写出。</source>
        <translation>The JPEG data cannot be written again.</translation>
    </message>
    <message>
        <source>重新编码后并不更小。</source>
        <translation>Coded again, it is not smaller.</translation>
    </message>
    <message>
        <source>已取消。</source>
        <translation>Cancelled.</translation>
    </message>
    <message>
        <source>重新编码后像素有所不同。</source>
        <translation>Coded again, some pixels differ.</translation>
    </message>
    <message>
        <source>图像结束后的数据</source>
        <translation>Data after the end of the image</translation>
    </message>
</context>
<context>
    <name>PictureFileToText</name>
    <message>
        <source>文件“%1”有 2 GiB 或更大，Base64 编码一次只能处理小于 2 GiB 的数据</source>
        <translation>The file “%1” is 2 GiB or larger; Base64 encoding can only take less than 2 GiB at a time</translation>
    </message>
</context>
<context>
    <name>PicturePreview</name>
    <message>
        <source>读不出图片：%1</source>
        <translation>Cannot read the image: %1</translation>
    </message>
    <message>
        <source>没有数据</source>
        <translation>No data</translation>
    </message>
    <message>
        <source>%1：读不出图片</source>
        <translation>%1: cannot read the image</translation>
    </message>
    <message>
        <source>SVG：不予显示（文档有误、太大，或引用了文档以外的东西）</source>
        <translation>SVG: not shown (the document is faulty, too large, or refers to something outside it)</translation>
    </message>
    <message>
        <source>%1：不是能显示的图片</source>
        <translation>%1: not an image that can be shown</translation>
    </message>
</context>
<context>
    <name>PrivateMetadata</name>
    <message>
        <source>南纬</source>
        <translation>south</translation>
    </message>
    <message>
        <source>北纬</source>
        <translation>north</translation>
    </message>
    <message>
        <source>西经</source>
        <translation>west</translation>
    </message>
    <message>
        <source>东经</source>
        <translation>east</translation>
    </message>
    <message>
        <source>GPS 位置：%1 %2° %3 %4°</source>
        <translation>GPS position: %2° %1, %4° %3</translation>
    </message>
    <message>
        <source>相机：%1（序列号 %2）</source>
        <translation>Camera: %1 (serial number %2)</translation>
    </message>
    <message>
        <source>相机：%1</source>
        <translation>Camera: %1</translation>
    </message>
    <message>
        <source>相机序列号：%1</source>
        <translation>Camera serial number: %1</translation>
    </message>
    <message>
        <source>拍摄时间：%1</source>
        <translation>Taken: %1</translation>
    </message>
    <message>
        <source>修改时间：%1</source>
        <translation>Modified: %1</translation>
    </message>
    <message>
        <source>作者：%1</source>
        <translation>Author: %1</translation>
    </message>
    <message>
        <source>相机主人：%1</source>
        <translation>Camera owner: %1</translation>
    </message>
    <message>
        <source>版权：%1</source>
        <translation>Copyright: %1</translation>
    </message>
    <message>
        <source>软件：%1</source>
        <translation>Software: %1</translation>
    </message>
    <message>
        <source>嵌入的缩略图（%1 字节）</source>
        <translation>Embedded thumbnail (%1 bytes)</translation>
    </message>
    <message>
        <source>含 XMP 元数据（%1 字节）</source>
        <translation>XMP metadata (%1 bytes)</translation>
    </message>
    <message>
        <source>注释：%1</source>
        <translation>Comment: %1</translation>
    </message>
    <message>
        <source>文字“%1”：%2</source>
        <translation>Text “%1”: %2</translation>
    </message>
</context>
<context>
    <name>Shrink</name>
    <message>
        <source>文字信息</source>
        <translation>text</translation>
    </message>
    <message>
        <source>修改时间</source>
        <translation>modification time</translation>
    </message>
    <message>
        <source>Exif 信息</source>
        <translation>Exif data</translation>
    </message>
    <message>
        <source>像素密度</source>
        <translation>pixel density</translation>
    </message>
    <message>
        <source>背景色</source>
        <translation>background colour</translation>
    </message>
    <message>
        <source>有效位数</source>
        <translation>significant bits</translation>
    </message>
    <message>
        <source>调色板建议</source>
        <translation>palette suggestions</translation>
    </message>
    <message>
        <source>sRGB 色彩说明</source>
        <translation>sRGB colour note</translation>
    </message>
    <message>
        <source>其他附加数据</source>
        <translation>other ancillary data</translation>
    </message>
    <message>
        <source>动画 PNG 保持原样</source>
        <translation>an animated PNG is left as it is</translation>
    </message>
    <message>
        <source>含有未知的关键数据块</source>
        <translation>it holds an unknown critical chunk</translation>
    </message>
    <message>
        <source>文件已损坏或不完整</source>
        <translation>the file is damaged or incomplete</translation>
    </message>
    <message>
        <source>图片无法读取</source>
        <translation>the image cannot be read</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>cancelled</translation>
    </message>
    <message>
        <source>原图已是最小</source>
        <translation>the original is already the smallest</translation>
    </message>
    <message>
        <source>隔行扫描</source>
        <translation>interlacing</translation>
    </message>
    <message>
        <source>原图无法读取</source>
        <translation>the original image cannot be read</translation>
    </message>
    <message>
        <source>缩小后的图片无法读取</source>
        <translation>the smaller image cannot be read</translation>
    </message>
    <message>
        <source>缩小后的图片尺寸不同</source>
        <translation>the smaller image has another size</translation>
    </message>
    <message>
        <source>第 %1 行第 %2 列的像素不同</source>
        <translation>the pixel at row %1, column %2 differs</translation>
    </message>
    <message>
        <source>图片太大</source>
        <translation>the image is too large</translation>
    </message>
    <message>
        <source>图片数据不完整</source>
        <translation>the image data is incomplete</translation>
    </message>
    <message>
        <source>只压缩 PNG 和 JPEG 图片</source>
        <translation>only PNG and JPEG pictures are shrunk</translation>
    </message>
</context>
<context>
    <name>SvgAddress</name>
    <message>
        <source>XML 声明</source>
        <translation>XML declaration</translation>
    </message>
    <message>
        <source>文档类型声明</source>
        <translation>document type declaration</translation>
    </message>
    <message>
        <source>注释</source>
        <translation>comments</translation>
    </message>
    <message>
        <source>元数据</source>
        <translation>metadata</translation>
    </message>
    <message>
        <source>编辑器的元素</source>
        <translation>editors&apos; elements</translation>
    </message>
    <message>
        <source>编辑器的属性</source>
        <translation>editors&apos; attributes</translation>
    </message>
    <message>
        <source>用不到的命名空间声明</source>
        <translation>unused namespace declarations</translation>
    </message>
    <message>
        <source>多余的空白</source>
        <translation>superfluous whitespace</translation>
    </message>
    <message>
        <source>数据是 gzip 压缩的</source>
        <translation>the data is gzipped</translation>
    </message>
    <message>
        <source>文本太长</source>
        <translation>the text is too long</translation>
    </message>
    <message>
        <source>不是完好的 XML</source>
        <translation>not well-formed XML</translation>
    </message>
    <message>
        <source>含有 DTD 声明、实体或处理指令</source>
        <translation>holds DTD declarations, entities or processing instructions</translation>
    </message>
    <message>
        <source>元素嵌套太深</source>
        <translation>elements nested too deep</translation>
    </message>
    <message>
        <source>元素太多</source>
        <translation>too many elements</translation>
    </message>
    <message>
        <source>SVG 阅读器不画它</source>
        <translation>the SVG reader does not draw it</translation>
    </message>
    <message>
        <source>缩短后画得不一样</source>
        <translation>shortened, it draws differently</translation>
    </message>
</context>
<context>
    <name>TBase64Checker</name>
    <message>
        <source>位置</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>字符</source>
        <translation>Characters</translation>
    </message>
    <message>
        <source>字节</source>
        <translation>Bytes</translation>
    </message>
    <message>
        <source>声明的类型</source>
        <translation>Declared type</translation>
    </message>
    <message>
        <source>数据的类型</source>
        <translation>Detected type</translation>
    </message>
    <message>
        <source>像素</source>
        <translation>Pixels</translation>
    </message>
    <message>
        <source>内存不足</source>
        <translation>out of memory</translation>
    </message>
    <message>
        <source>未知错误</source>
        <translation>unknown error</translation>
    </message>
    <message>
        <source>字体名</source>
        <translation>font name</translation>
    </message>
    <message>
        <source>Base64 检查</source>
        <translation>Base64 Inspector</translation>
    </message>
    <message>
        <source>诊断</source>
        <translation>Diagnosis</translation>
    </message>
    <message>
        <source>修复文本(&amp;R)</source>
        <translation>&amp;Repair text</translation>
    </message>
    <message>
        <source>只保留此数据(&amp;K)</source>
        <translation>&amp;Keep only this data</translation>
    </message>
    <message>
        <source>复制 data: 地址(&amp;D)</source>
        <translation>Copy &amp;data: URL</translation>
    </message>
    <message>
        <source>复制 CSS(&amp;C)</source>
        <translation>Copy &amp;CSS</translation>
    </message>
    <message>
        <source>复制 &lt;img&gt;(&amp;I)</source>
        <translation>Copy &lt;&amp;img&gt;</translation>
    </message>
    <message>
        <source>另存为…(&amp;S)</source>
        <translation>&amp;Save as…</translation>
    </message>
    <message>
        <source>关闭(&amp;X)</source>
        <translation>C&amp;lose</translation>
    </message>
    <message>
        <source>正在检查…</source>
        <translation>Inspecting…</translation>
    </message>
    <message>
        <source>检查不了这段文本：%1</source>
        <translation>Cannot inspect this text: %1</translation>
    </message>
    <message>
        <source>%1 行 %2 列</source>
        <translation>line %1, column %2</translation>
    </message>
    <message>
        <source>文本里没有找到 Base64 数据。</source>
        <translation>No Base64 data found in the text.</translation>
    </message>
    <message>
        <source>文本里的 Base64 太多，只列出了前 %1 段。</source>
        <translation>The text holds too much Base64: only the first %1 pieces are listed.</translation>
    </message>
    <message>
        <source>正在读取图片…</source>
        <translation>Reading the image…</translation>
    </message>
    <message>
        <source>，放大 %1 倍</source>
        <translation>, enlarged %1×</translation>
    </message>
    <message>
        <source>文本已经改动，已重新检查，请再试一次。</source>
        <translation>The text has changed and has been inspected again. Please try again.</translation>
    </message>
    <message>
        <source>已复制 %1，共 %2 个字符。</source>
        <translation>Copied %1 (%2 characters).</translation>
    </message>
    <message>
        <source>data: 地址</source>
        <translation>the data: URL</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Save As</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source> # Tessaly，移动开发、HTML5开发、必备的DataURI工具</source>
        <translation> # Tessaly, the data URI tool for mobile and HTML5 development</translation>
    </message>
    <message>
        <source> # 支持 PNG、GIF、JPG、BMP、TIF、PSD、ICO 等格式</source>
        <translation> # Supports PNG, GIF, JPG, BMP, TIF, PSD, ICO and other formats</translation>
    </message>
    <message>
        <source>Base64目前主要用于HTML5、移动开发等不考虑IE6的场景中。</source>
        <translation>Base64 is used mostly in HTML5 and mobile development, where IE6 does not matter.</translation>
    </message>
    <message>
        <source>Base64格式</source>
        <translation>Base64 format</translation>
    </message>
    <message>
        <source>Base64 在CSS中的使用</source>
        <translation>Base64 in CSS</translation>
    </message>
    <message>
        <source>Base64 在HTML中的使用</source>
        <translation>Base64 in HTML</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>软件更新</source>
        <translation>Updates</translation>
    </message>
    <message>
        <source>检查 Base64…</source>
        <translation>Inspect Base64…</translation>
    </message>
    <message>
        <source>生成的图片文件名 temp.png</source>
        <translation>Output file: temp.png</translation>
    </message>
    <message>
        <source>本地Tessaly编码</source>
        <translation>Encode a local file</translation>
    </message>
    <message>
        <source>图片Base64编码转换图片</source>
        <comment>Button4: the bytes to temp.png</comment>
        <translation>Decode to a file</translation>
    </message>
    <message>
        <source>图片Base64编码转换图片</source>
        <comment>Button6: the picture shown</comment>
        <translation>Decode to an image</translation>
    </message>
    <message>
        <source>技巧</source>
        <translation>Tips</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>在线文本处理</source>
        <translation>Online tools</translation>
    </message>
    <message>
        <source>复制为 data: 地址</source>
        <translation>Copy as data: URL</translation>
    </message>
    <message>
        <source>粘贴图片为 Base64</source>
        <translation>Paste image as Base64</translation>
    </message>
</context>
<context>
    <name>TextToPicture</name>
    <message>
        <source>转换出错.</source>
        <translation>Conversion failed.</translation>
    </message>
</context>
</TS>
