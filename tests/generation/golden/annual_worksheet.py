#!/usr/bin/env python3
# Worksheet of the expected annual files of the fixture municipality.
#
# Sums worked out straight from the fixture data (through worksheet.py's
# reading of tests/fixtures/fixture_data.cpp), following what R1, R2, E1, E2,
# S1 and S2 select; nothing is taken from the program. Usage:
# annual_worksheet.py OUTPUT_FOLDER (one folder per case, as kept beside this file).

import datetime as dt, os, sys
from decimal import Decimal as D
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import worksheet as w

YEAR = w.YEAR
revenue2016 = w.catalogue('revenue2016')
expense2016 = w.catalogue('expense2016')
subfunction2016 = w.subfunction2017   # the same lines
# CONTA_SIOPS (the older column) of the accounts and elements
old = {a[0]: a[6] for a in w.revenueAccounts}
elements_old = {e[0]: e[3] for e in w.expenseElements}

# R1 and R2 rows: (EMPRESA, CODRE, value1[, value2]); EMPRESA 0 when consolidated.
def revenue_part(following, entity_form):
    accts = w.nxt_accounts if following else w.cur_accounts
    groups = {}
    for a in accts.values():
        if a['extra'] != 'N' or a['codre'].startswith('9510'):
            continue
        key = (a['empresa'] if entity_form else 0, old[a['ficha']])
        g = groups.setdefault(key, [D(0), D(0)])
        g[0] += D((a['next'] if following else a['forecast']) or '0')
        if not following:
            g[1] += sum((amt for f, date, amt, _ in w.entries if f == a['ficha']), D(0))
    rows = []
    for (emp, code), (ini, mes) in groups.items():
        if following and ini == 0:
            continue
        if not following and ini == 0 and mes == 0:
            continue
        rows.append((emp, code, ini) if following else (emp, code, ini, mes))
    return rows

def deduction_part(following, entity_form):
    ded = [(f, ref, codre, D(an if following else a), code)
           for f, ref, codre, a, an, code in w.budgetDeductions if (an if following else a) is not None]
    rows = []
    for code in {d[4] for d in ded}:
        forecast = -sum(d[3] for d in ded if d[4] == code)
        if entity_form:
            fichas = [d[0] for d in ded if d[4] == code and code is not None]
            emp = w.accounts[fichas[0]]['empresa'] if fichas else None
        else:
            emp = 0
        if following:
            rows.append((emp, code, forecast))
            continue
        # an entry counts once per code, however many budget rows of its ficha carry it
        fichas = {d[0] for d in ded if d[4] == code and code is not None}
        real = sum((amt for f, date, amt, deduz in w.entries if deduz in fichas), D(0))
        rows.append((emp, code, forecast, -real))
    return rows

def union(rows):
    # UNION: duplicates go, the engine returns the rows sorted (NULLs first)
    key = lambda r: tuple((0, 0) if v is None else (1, v) for v in r)
    return sorted(set(rows), key=key)

def r_rows(following, entity):
    rows = union(revenue_part(following, bool(entity)) + deduction_part(following, bool(entity)))
    return [r for r in rows if not entity or r[0] == entity]

def expense_part(following, entity, key):
    out = {}
    for a in w.approp:
        dot = a['dotnext'] if following else a['dot']
        if dot is None or not a['funcao'].startswith('10'):
            continue
        if key == 'catec' and not following:
            if a['extra'] != 'N':
                continue
        elif a['extra'] == 'S':
            continue
        if entity and a['empresa'] != entity:
            continue
        code = elements_old[a['catec']] if key == 'catec' else a['sub']
        r = out.setdefault(code, [D(0)] * 4)
        if following:
            r[0] += D(dot)
        else:
            d, alt, emp, liq, pag = w.nivel(a, dt.date(YEAR, 12, 31))
            for i, v in enumerate((d + alt, emp, liq, pag)):
                r[i] += v
    return out

def first_by_code(rows):
    out = {}
    for r in rows:
        if r[1] is not None and r[1] not in out:
            out[r[1]] = r
    return out

def cents(v):
    return v.quantize(D('0.01'))

def merge(catalogue, current, following, fill_current, fill_next, next_field, with_catec):
    table = []
    for tipo, codigo, desc, chave, tag in catalogue:
        if codigo in current:
            row = dict(TIPO=tipo, CODIGO=codigo, CHAVE=chave, TAG=tag)
            if with_catec:
                row['CATEC'] = codigo[:9]
            row.update(fill_current(current[codigo]))
            table.append(row)
    l1 = len(table)
    l2 = 0
    for tipo, codigo, desc, chave, tag in catalogue:
        if codigo in following:
            l2 += 1
            hit = [r for r in table if r['CODIGO'] == codigo]
            if hit:
                hit[0][next_field] = fill_next(following[codigo])
            else:
                row = dict(TIPO=tipo, CODIGO=codigo, CHAVE=chave, TAG=tag)
                if with_catec:
                    row['CATEC'] = codigo[:9]
                row[next_field] = fill_next(following[codigo])
                table.append(row)
    return table, l1, l2

def named(tag, v, caption, year):
    return f'{tag}:[>{w.br(v)}<]:-({caption} {year})'

def lines(table, kind):
    out = []
    for r in sorted(table, key=lambda r: r['CODIGO']):
        g = r.get
        code = r['CODIGO'] if kind == 'sub' else w.formata(r['CODIGO'])
        f = [r['TIPO'].rjust(2, '0'), code]
        if kind == 'rec':
            f += [named('V0', g('VALOR1'), 'Previsão Atualizada', YEAR),
                  named('V1', g('VALOR2'), 'Receitas Realizadas', YEAR),
                  named('V2', g('VALOR3'), 'Receita Orçada', YEAR + 1)]
        else:
            f += [named('V0', g('VALOR1'), 'Dotação Atualizada', YEAR),
                  named('V1', g('VALOR2'), 'Despesa Empenhada', YEAR),
                  named('V2', g('VALOR3'), 'Despesa Liquidada', YEAR),
                  named('V3', g('VALOR4'), 'Despesa Paga', YEAR),
                  named('V4', g('VALOR5'), 'Despesa Orçada', YEAR + 1)]
        f += [r['CHAVE'], r['TAG']]
        out.append(''.join(x + ';' for x in f))
    return out

REC = ['TIPO', 'CODIGO', 'VALOR1', 'VALOR2', 'VALOR3', 'CHAVE', 'TAG']
DES = ['TIPO', 'CODIGO', 'CATEC', 'VALOR1', 'VALOR2', 'VALOR3', 'VALOR4', 'VALOR5', 'CHAVE', 'TAG']
SUB = ['TIPO', 'CODIGO', 'VALOR1', 'VALOR2', 'VALOR3', 'VALOR4', 'VALOR5', 'CHAVE', 'TAG']

def case(folder, entity, mun='431234', suffix=''):
    enc = lambda ls: ''.join(l + '\r\n' for l in ls).encode('cp1252')
    report = []
    rec, a, b = merge(sorted(revenue2016, key=lambda l: l[1]), first_by_code(r_rows(False, entity)),
                      first_by_code(r_rows(True, entity)),
                      lambda r: dict(VALOR1=r[2], VALOR2=r[3]), lambda r: r[2], 'VALOR3', False)
    report.append(('RECEITA', a, b))
    des, a, b = merge(expense2016, expense_part(False, entity, 'catec'), expense_part(True, entity, 'catec'),
                      lambda r: dict(VALOR1=cents(r[0]), VALOR2=cents(r[1]), VALOR3=cents(r[2]), VALOR4=cents(r[3])),
                      lambda r: cents(r[0]), 'VALOR5', True)
    report.append(('DESPESA', a, b))
    sub, a, b = merge(subfunction2016, expense_part(False, entity, 'sub'), expense_part(True, entity, 'sub'),
                      lambda r: dict(VALOR1=cents(r[0]), VALOR2=cents(r[1]), VALOR3=cents(r[2]), VALOR4=cents(r[3])),
                      lambda r: cents(r[0]), 'VALOR5', False)
    report.append(('DESPESA_SUB', a, b))
    for name, table, fields, kind, prefix, ending in (
            ('RECEITA', rec, REC, 'rec', 'EXP_03_M', 'Receita_Adm_Direta.IMPT'),
            ('DESPESA', des, DES, 'des', 'EXP_01_M', 'Despesa_Adm_Direta.IMPT'),
            ('DESPESA_SUB', sub, SUB, 'sub', 'EXP_05_M', 'SubFuncao_Adm_Direta.IMPT')):
        w.write(folder, f'IMPORTAR_{name}_SIOPS.XML', w.xml(fields, table).encode('utf-8'))
        if table:
            w.write(folder, f'{prefix}{mun}{suffix}{ending}', enc(lines(table, kind)))
    return report

if __name__ == '__main__':
    out = sys.argv[1]
    for folder, entity in (('anual', 0), ('anual_entidade1', 1)):
        print(folder, case(os.path.join(out, folder), entity))
