#!/usr/bin/env python3
# Worksheet of the expected generation files of the fixture municipality.
#
# The sums are worked out here straight from the fixture data
# (tests/fixtures/fixture_data.cpp), following what each statement selects;
# nothing is taken from the program. Usage: worksheet.py OUTPUT_FOLDER
# (writes one folder per case, as kept beside this file).

import calendar, datetime as dt, os, re, sys
from decimal import Decimal as D
SRC = open(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'fixtures', 'fixture_data.cpp'),
           encoding='utf-8').read()

def tokens(text):
    # C initialiser tokens: { } , strings, numbers, nullptr
    pos = 0
    out = []
    while pos < len(text):
        c = text[pos]
        if c in ' \t\r\n':
            pos += 1
        elif text.startswith('//', pos):
            pos = text.index('\n', pos)
        elif c in '{},':
            out.append(c); pos += 1
        elif c == '"':
            end = pos + 1
            s = ''
            while text[end] != '"':
                s += text[end]; end += 1
            # adjacent literals are not used in the data
            out.append(('s', s)); pos = end + 1
        elif text.startswith('nullptr', pos):
            out.append(('n', None)); pos += 7
        else:
            m = re.match(r'-?\d+', text[pos:])
            if not m:
                raise ValueError(text[pos:pos+40])
            out.append(('i', int(m.group()))); pos += len(m.group())
    return out

def parse(tok, i):
    # returns (value, next index); value is list for {...}
    t = tok[i]
    if t == '{':
        items = []
        i += 1
        while tok[i] != '}':
            v, i = parse(tok, i)
            items.append(v)
            if tok[i] == ',':
                i += 1
        return items, i + 1
    return t[1], i + 1

def vector(func):
    m = re.search(r'&' + func + r'\(\)\s*\{.*?static const std::vector<\w+> v = (\{.*?\n    \});', SRC, re.S)
    tok = tokens(m.group(1))
    v, _ = parse(tok, 0)
    return v

def catalogue(name):
    m = re.search(r'static const std::vector<CatalogueLine> ' + name + r' = (\{.*?\n    \});', SRC, re.S)
    v, _ = parse(tokens(m.group(1)), 0)
    return v

revenueAccounts = vector('revenueAccounts')
monthlyRevenue = vector('monthlyRevenue')
deductionShares = vector('deductionShares')
revenueEntries = vector('revenueEntries')
forecastChanges = vector('forecastChanges')
budgetDeductions = vector('budgetDeductions')
expenseElements = vector('expenseElements')
appropriations = vector('appropriations')
allocationChanges = vector('allocationChanges')
payroll = vector('payroll')
commitments = vector('commitments')
revenue2017 = catalogue('revenue2017')
expense2017 = catalogue('expense2017')
subfunction2017 = catalogue('subfunction2017')


YEAR = 2017
RS_FILTER = ['9110', '9210', '9310', '9510', '9610', '9810', '9910']   # CODRE prefixes left out
RS_OUTRAS = ['9210', '9310', '9610', '9810', '9910']
RS_RENUNCIA = ['9110']
RS_FUNDEB = ['9510', '9710']

def day(ddmm, year=YEAR):
    return dt.date(year, int(ddmm[3:5]), int(ddmm[0:2]))

def cents(s):
    return D(s)

# ---------- current exercise: revenue ----------
accounts = {a[0]: dict(ficha=a[0], codre=a[1], empresa=a[3], extra=a[4], siops=a[5], forecast=a[8], next=a[9])
            for a in revenueAccounts}
cur_accounts = {k: v for k, v in accounts.items() if v['forecast'] is not None or v['next'] is None}
nxt_accounts = {k: v for k, v in accounts.items() if v['next'] is not None or v['forecast'] is None}

entries = []   # (ficha, date, amount, fichadeduz)
for ficha, dday, amounts in monthlyRevenue:
    for m, a in enumerate(amounts, start=1):
        if not a:
            continue
        date = dt.date(YEAR, m, dday)
        entries.append((ficha, date, D(a), None))
        for ded, rev, pct in deductionShares:
            if rev == ficha:
                c = int(D(a) * 100)
                share = (c * pct + 50) // 100
                entries.append((ded, date, -D(share) / 100, ficha))
for ficha, ddmm, amount, deduz, pkemp in revenueEntries:
    entries.append((ficha, day(ddmm), D(amount), deduz or None))

def excluded(codre):
    return any(codre.startswith(p) for p in RS_FILTER)

def forecast_fragment(prefixes, code, following):
    # -(sum of budget deductions whose CODRE_REF has a prefix and whose revenue code
    # belongs to some account related to the code), each deduction once
    accts = nxt_accounts if following else cur_accounts
    total = D(0)
    for ficha, ref, codre, amount, amount_next, _ in budgetDeductions:
        a = amount_next if following else amount
        if a is None:
            continue
        if not any(ref.startswith(p) for p in prefixes):
            continue
        if any(x['codre'] == codre and x['siops'] == code for x in accts.values()):
            total += D(a)
    return -total

def realised(kind, code, end):
    total = None
    for ficha, date, amount, deduz in entries:
        if deduz is None or not (dt.date(YEAR, 1, 1) <= date <= end):
            continue
        a = cur_accounts[ficha]
        if a['extra'] != 'N':
            continue
        c = a['codre']
        is91, is95_97 = c.startswith('91'), c.startswith('95') or c.startswith('97')
        if kind == 'DEDUCOES' and (is91 or is95_97):
            continue
        if kind == 'RENUNCIA' and not is91:
            continue
        if kind == 'FUNDEB' and not is95_97:
            continue
        if cur_accounts[deduz]['siops'] != code:
            continue
        total = (total or D(0)) + amount
    return None if total is None else -total

def revenue_rows(end, entity):
    groups = {}
    for a in cur_accounts.values():
        if a['extra'] != 'N' or excluded(a['codre']) or (entity and a['empresa'] != entity):
            continue
        g = groups.setdefault(a['siops'], dict(ini=D(0), atual=D(0), real=D(0)))
        ini = D(a['forecast'] or '0')
        alt = sum((D(v) for f, d, v in forecastChanges if f == a['ficha'] and day(d) <= end), D(0))
        real = sum((amt for f, date, amt, _ in entries if f == a['ficha'] and dt.date(YEAR, 1, 1) <= date <= end), D(0))
        g['ini'] += ini; g['atual'] += ini + alt; g['real'] += real
    rows = {}
    for code, g in groups.items():
        if code is None or (g['ini'] == 0 and g['real'] == 0):
            continue
        rows[code] = dict(VALOR1=g['ini'], VALOR2=g['atual'], VALOR3=g['real'],
                          VALOR4=realised('DEDUCOES', code, end), VALOR5=realised('RENUNCIA', code, end),
                          VALOR6=realised('FUNDEB', code, end),
                          VALOR11=forecast_fragment(RS_OUTRAS, code, False),
                          VALOR12=forecast_fragment(RS_RENUNCIA, code, False),
                          VALOR13=forecast_fragment(RS_FUNDEB, code, False))
    return rows

def revenue_next(entity):
    groups = {}
    for a in nxt_accounts.values():
        if a['extra'] != 'N' or excluded(a['codre']) or (entity and a['empresa'] != entity):
            continue
        groups[a['siops']] = groups.get(a['siops'], D(0)) + D(a['next'] or '0')
    return {c: v for c, v in groups.items() if c is not None and v != 0}

# ---------- expenses ----------
elements = {e[0]: e[2] for e in expenseElements}
approp = [dict(ficha=a[0], empresa=a[1], extra=a[2], funcao=a[3], sub=a[4], catec=a[5], dot=a[6], dotnext=a[7])
          for a in appropriations]
comm = []   # (ficha, date, amount, liq date, liq, pay date, pay)
for ficha, dday, amount, december, delay in payroll:
    for m in range(1, 13):
        date = dt.date(YEAR, m, dday)
        a = D(december if m == 12 else amount)
        paid = date + dt.timedelta(days=delay)
        comm.append((ficha, date, a, date, a, paid if paid.year == YEAR else None, a))
for pk, ficha, date, amount, ld, lv, pd, pv in commitments:
    comm.append((ficha, day(date), D(amount), day(ld) if ld else None, D(lv) if lv else D(0),
                 day(pd) if pd else None, D(pv) if pv else D(0)))

def nivel(a, end):
    start = dt.date(YEAR, 1, 1)
    dot = D(a['dot'])
    alt = sum((D(v) for f, d, v in allocationChanges if f == a['ficha'] and day(d) <= end), D(0))
    emp = sum((c[2] for c in comm if c[0] == a['ficha'] and start <= c[1] <= end), D(0))
    liq = sum((c[4] for c in comm if c[0] == a['ficha'] and c[3] and start <= c[3] <= end), D(0))
    pag = sum((c[6] for c in comm if c[0] == a['ficha'] and c[5] and start <= c[5] <= end), D(0))
    return dot, alt, emp, liq, pag

def expense_rows(end, entity, key):
    out = {}
    for a in approp:
        if a['dot'] is None or a['extra'] != 'N' or not a['funcao'].startswith('10'):
            continue
        if entity and a['empresa'] != entity:
            continue
        code = elements[a['catec']] if key == 'catec' else a['sub']
        if code is None:
            continue
        dot, alt, emp, liq, pag = nivel(a, end)
        r = out.setdefault(code, [D(0)] * 5)
        for i, v in enumerate((dot, dot + alt, emp, liq, pag)):
            r[i] += v
    return out

def expense_next(entity, key):
    out = {}
    for a in approp:
        if a['dotnext'] is None or a['extra'] == 'S' or not a['funcao'].startswith('10'):
            continue
        if entity and a['empresa'] != entity:
            continue
        code = elements[a['catec']] if key == 'catec' else a['sub']
        if code is None:
            continue
        out[code] = out.get(code, D(0)) + D(a['dotnext'])
    return out

# ---------- import tables and value files ----------
def formata(code):
    return '.'.join([code[0:1], code[1:2], code[2:4], code[4:6], code[6:8], code[8:10]])

def br(v):
    if v is None:
        v = D(0)
    v = v.quantize(D('0.01'))
    neg = v < 0
    s = f'{abs(v):.2f}'
    whole, frac = s.split('.')
    groups = []
    while len(whole) > 3:
        groups.insert(0, whole[-3:]); whole = whole[:-3]
    groups.insert(0, whole)
    out = '.'.join(groups) + ',' + frac
    return ('-' if neg and v != 0 else '') + out

def merge(catalogue, bim, nxt, fields, codeform, sixth, with_catec=False):
    table = []
    for tipo, codigo, desc, chave, tag in catalogue:
        if codigo in bim:
            row = dict(TIPO=tipo, CODIGO=codeform(codigo), CHAVE=chave, TAG=tag)
            row.update(fields(codigo, bim[codigo]))
            table.append(row)
    lines_bim = len(table)
    lines_next = 0
    if sixth:
        for tipo, codigo, desc, chave, tag in catalogue:
            if codigo in nxt:
                lines_next += 1
                key = codeform(codigo)
                hit = [r for r in table if r['CODIGO'] == key]
                if hit:
                    hit[0][nxt_field] = nxt[codigo]
                else:
                    row = dict(TIPO=tipo, CODIGO=key, CHAVE=chave, TAG=tag)
                    if with_catec:
                        row['CATEC'] = codigo[:9]
                    row[nxt_field] = nxt[codigo]
                    table.append(row)
    return table, lines_bim, lines_next

def vfield(tag, v):
    return f'{tag}:[>{br(v)}<]'

def receita_lines(table, sixth):
    out = []
    for r in sorted(table, key=lambda r: r['CODIGO']):
        g = r.get
        f = [r['TIPO'].rjust(2, '0'), r['CODIGO'], vfield('V0', g('VALOR1')), vfield('V1', g('VALOR11')),
             vfield('V2', g('VALOR12')), '', vfield('V4', None), vfield('V5', g('VALOR13')), vfield('V6', None),
             vfield('V7', g('VALOR2')), vfield('V8', g('VALOR4')), vfield('V9', g('VALOR5')), '',
             vfield('V11', None), vfield('V12', g('VALOR6')), vfield('V13', None), vfield('V14', g('VALOR3')),
             vfield('V15', g('VALOR4')), vfield('V16', g('VALOR5')), '', vfield('V18', None),
             vfield('V19', g('VALOR6')), vfield('V20', None)]
        if sixth:
            f.append(vfield('V21', g('VALOR7')))
        f += [r['CHAVE'], r['TAG']]
        out.append(''.join(x + ';' for x in f))
    return out

def despesa_lines(table, sixth):
    out = []
    for r in sorted(table, key=lambda r: r['CODIGO']):
        g = r.get
        f = [r['TIPO'].rjust(2, '0'), r['CODIGO']] + [vfield(f'V{i}', g(f'VALOR{i+1}')) for i in range(6)]
        if sixth:
            f.append(vfield('V6', g('VALOR7')))
        f += [r['CHAVE'], r['TAG']]
        out.append(''.join(x + ';' for x in f))
    if out:
        for code, key in (('8.8.88.88.88.88.05', '#L317'), ('8.8.88.88.88.88.06', '#L318')):
            f = ['18', code] + [vfield(f'V{i}', None) for i in range(7 if sixth else 6)] + [key, '#C7']
            out.append(''.join(x + ';' for x in f))
    return out

def sub_lines(table, sixth):
    out = []
    for r in sorted(table, key=lambda r: r['CODIGO']):
        g = r.get
        f = [r['TIPO'].rjust(2, '0'), r['CODIGO']] + [vfield(f'V{i}', g(f'VALOR{i+1}')) for i in range(4)]
        if sixth:
            f.append(vfield('V4', g('VALOR5')))
        f += [r['CHAVE'], r['TAG']]
        out.append(''.join(x + ';' for x in f))
    return out

REC_FIELDS = ['TIPO', 'CODIGO', 'VALOR1', 'VALOR2', 'VALOR3', 'VALOR4', 'VALOR5', 'VALOR6', 'VALOR7', 'VALOR8',
              'VALOR9', 'VALOR11', 'VALOR12', 'VALOR13', 'CHAVE', 'TAG']
DES_FIELDS = ['TIPO', 'CODIGO', 'CATEC', 'VALOR1', 'VALOR2', 'VALOR3', 'VALOR4', 'VALOR5', 'VALOR6', 'VALOR7',
              'CHAVE', 'TAG']
SUB_FIELDS = ['TIPO', 'CODIGO', 'VALOR1', 'VALOR2', 'VALOR3', 'VALOR4', 'VALOR5', 'CHAVE', 'TAG']

def xml(fields, rows):
    def esc(s):
        return s.replace('&', '&amp;').replace('"', '&quot;').replace('<', '&lt;')
    head = ''.join(f'<FIELD attrname="{f}" fieldtype="r8"/>' if f.startswith('VALOR')
                   else f'<FIELD attrname="{f}" fieldtype="string" WIDTH="30"/>' for f in fields)
    body = ''
    for r in rows:
        attrs = ''
        for f in fields:
            if r.get(f) is None:
                continue
            v = r[f]
            attrs += f' {f}="{esc(v) if isinstance(v, str) else format(v.normalize(), "f")}"'
        body += f'<ROW{attrs}/>\n'
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<DATAPACKET Version="2.0">'
            f'<METADATA><FIELDS>{head}</FIELDS><PARAMS/></METADATA>\n<ROWDATA>\n{body}</ROWDATA></DATAPACKET>\n')

CODES = ['_1712', '_1714', '_1701', '_1718', '_1720', '_1702']

def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)

def case(folder, index, entity):
    global nxt_field
    b = index + 1

    end = dt.date(YEAR, 2 * b, calendar.monthrange(YEAR, 2 * b)[1])
    sixth = index == 5
    suffix = CODES[index] + '130_'
    mun = '431234'
    report = []

    enc = lambda lines: ''.join(l + '\r\n' for l in lines).encode('cp1252')
    def desfields(c, r):
        return dict(CATEC=c[:9], VALOR1=r[0], VALOR2=r[1], VALOR3=r[2], VALOR4=r[3], VALOR5=r[4])
    def subfields(c, r):
        return dict(VALOR1=r[1], VALOR2=r[2], VALOR3=r[3], VALOR4=r[4])
    sections = [
        ('RECEITA', 'EXP_17_M', 'Receita', REC_FIELDS, receita_lines, 'VALOR7', revenue2017,
         lambda: revenue_rows(end, entity), lambda: revenue_next(entity), lambda c, r: r, formata, False),
        ('DESPESA', 'EXP_18_M', 'Despesa', DES_FIELDS, despesa_lines, 'VALOR7', expense2017,
         lambda: expense_rows(end, entity, 'catec'), lambda: expense_next(entity, 'catec'), desfields, formata, True),
        ('DESPESA_SUB', 'EXP_19_M', 'SubFunc', SUB_FIELDS, sub_lines, 'VALOR5', subfunction2017,
         lambda: expense_rows(end, entity, 'sub'), lambda: expense_next(entity, 'sub'), subfields, lambda c: c, False),
    ]
    for name, prefix, ending, fields, lines, nfield, cat, cur, nxt, fmap, codeform, catec in sections:
        nxt_field = nfield
        bim, lb, _ = merge(cat, cur(), {}, fmap, codeform, False, catec)
        full, _, ln = merge(cat, cur(), nxt() if sixth else {}, fmap, codeform, sixth, catec)
        report.append((name, lb, ln))
        write(folder, f'{prefix}{mun}{suffix}{ending}.IMPT', enc(lines(full, sixth)))
        write(folder, f'IMPORTAR_{name}_SIOPS_BIM.XML', xml(fields, bim).encode('utf-8'))
        write(folder, f'IMPORTAR_{name}_SIOPS.XML', xml(fields, full if sixth else []).encode('utf-8'))
    return report

if __name__ == '__main__':
    out = sys.argv[1]
    for folder, index, entity in (('bimestre2', 1, 0), ('bimestre6', 5, 0), ('bimestre6_entidade2', 5, 2)):
        report = case(os.path.join(out, folder), index, entity)
        print(folder, report)
