#!/usr/bin/env python3
"""Writes the hand-made hostile states kept as regression inputs for the state
fuzzer: saved-state framing around malformed, extreme or odd XML. Run from this
folder; the files are committed, so this only needs running to add cases."""
import struct

MAGIC = struct.pack('<I', 0x21324356)
DECL = '<?xml version="1.0" encoding="UTF-8"?> '


def frame(text, length=None):
    body = text.encode('utf-8')
    n = len(body) if length is None else length
    return MAGIC + struct.pack('<i', n) + body + b'\0'


def params(children, root='PARAMETERS'):
    inner = ''.join('<PARAM id="%s"%s/>' % (pid, '' if value is None else ' value="%s"' % value)
                    for pid, value in children)
    return DECL + '<%s>%s</%s>' % (root, inner, root)


cases = {
    'nan-values': frame(params([('midVol', 'nan'), ('width', 'NaN'), ('leftFilterFreq2', '-nan'), ('mix', 'nan')])),
    'infinite-values': frame(params([('midVol', 'inf'), ('output', '-inf'), ('leftFilterFreq2', 'Infinity'),
                                     ('midFilterQ1', '1e39'), ('input', '-1e39')])),
    'out-of-range': frame(params([('leftFilterFreq2', '50000'), ('midDistColor', '-7'), ('rightCompressType', '99'),
                                  ('width', '1e30'), ('midFilterQ1', '0')])),
    'missing-and-empty-values': frame(params([('midFilterQ1', None), ('midVol', ''), ('leftPan', 'abc')])),
    'lower-case-root': frame(params([('midVol', '6')], root='parameters')),
    'foreign-root': frame(params([('midVol', '6')], root='PRESET')),
    'duplicate-ids': frame(params([('midVol', '3'), ('midVol', '-12'), ('midVol', '9')])),
    'unknown-children': frame(DECL + '<PARAMETERS><PARAM id="nothing" value="1"/><EXTRA a="b"><PARAM id="midVol" value="4"/></EXTRA>'
                                     '<PARAM value="2"/><PARAM id="" value="5"/></PARAMETERS>'),
    'length-beyond-data': frame(params([('midVol', '5')]), length=1 << 30),
    'negative-length': frame(params([('midVol', '5')]), length=-5),
    'zero-length': frame(params([('midVol', '5')]), length=0),
    'not-xml': frame('PARAMETERS midVol=6'),
    'truncated-xml': frame(params([('midVol', '5'), ('width', '50')])[:70]),
    'header-only': MAGIC + struct.pack('<i', 4),
    'deep-nesting': frame(DECL + '<PARAMETERS>' + '<a>' * 20000 + '</a>' * 20000 + '</PARAMETERS>'),
    'entities-and-cdata': frame(DECL + '<!DOCTYPE x [<!ENTITY e "&#x36;">]><PARAMETERS><PARAM id="midVol" value="&e;"/>'
                                       '<PARAM id="width" value="&#52;&#48;"/><![CDATA[<PARAM id="mix" value="1"/>]]></PARAMETERS>'),
    'many-attributes': frame(DECL + '<PARAMETERS><PARAM id="midVol" ' + ' '.join('a%d="%d"' % (i, i) for i in range(3000))
                             + ' value="7"/></PARAMETERS>'),
}

for name, data in cases.items():
    with open('regressions/' + name + '.state', 'wb') as f:
        f.write(data)
