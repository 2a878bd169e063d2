-- Figures of the dues, arrears, input, recap, bill, cash-book, deposit and
-- savings views on a small school, checked against a table of expected
-- values; a second school shares the server and must never show up.

-- School A (100) with class "X IPA 1" (100) and two placements: Budi (100),
-- who has paid some of everything, and Sari (101), who paid the building
-- fund in full. School B (200) has a class, a student, a monthly type, a
-- receipt and a stray fee setting that names A's level and major.
insert into tmyayasan (kode, yayasan) values (100, 'Yayasan Uji');
insert into tmsekolah (kode, kodeyayasan, sekolah, idproduct)
values (100, 100, 'Sekolah A', 'A'), (200, 100, 'Sekolah B', 'B');
insert into tuser (kode, kodesekolah, usr, nama) values (100, 100, 'kasir', 'Kasir A');
-- User 101 took receipt N4 and has since been deleted.
insert into tmthnpelajaran (kode, thnpelajaran) values (100, '2026/2027');

insert into tmkelas (kode, kodesekolah, kelas) values (100, 100, 'X'), (200, 200, 'X');
insert into tmjurusan (kode, kodesekolah, jurusan)
values (100, 100, 'IPA'), (101, 100, 'IPS'), (200, 200, 'IPA');
insert into tmruang (kode, kodesekolah, ruang) values (100, 100, '1'), (200, 200, '1');
insert into tskelas (kode, kodesekolah, kodekelas, kodejurusan, koderuang)
values (100, 100, 100, 100, 100), (200, 200, 200, 200, 200);

insert into tsiswa (kode, kodesekolah, barcode, noinduk, nama, kodejeniskel)
values (100, 100, 'B100', '001', 'Budi', 1), (101, 100, 'B101', '002', 'Sari', 2),
       (200, 200, 'B200', '001', 'Bambang', 1);
insert into tperiode (kode, kodesekolah, kodethnpelajaran, kodesiswa, kodeskelas, isaktif)
values (100, 100, 100, 100, 100, true), (101, 100, 100, 101, 100, true),
       (200, 200, 100, 200, 200, true);

insert into tmjenispembayaran (kode, kodesekolah, jenispembayaran, isbulanan, isangsuran,
                               isperitem, issukarela, ispembayaran)
values (100, 100, 'SPP', true, false, false, false, true),
       (101, 100, 'Uang Gedung', false, true, false, false, true),
       (102, 100, 'Seragam', false, false, true, false, true),
       (103, 100, 'Infaq', false, false, false, true, true),
       (104, 100, 'Operasional', false, false, false, false, false),
       (200, 200, 'SPP', true, false, false, false, true);
insert into tmuraianpembayaran (kode, kodesekolah, uraianpembayaran, ispembayaran)
values (100, 100, 'SPP', true), (101, 100, 'Komite', true),
       (102, 100, 'Pembangunan', true), (103, 100, 'Sarana', true),
       (104, 100, 'Batik', true), (105, 100, 'Olahraga', true),
       (106, 100, 'Infaq Jumat', true), (107, 100, 'ATK', false),
       (200, 200, 'SPP', true);

insert into tspembayaran (kodesekolah, kodethnpelajaran, kodekelas, kodejurusan,
                          kodejenispembayaran, kodeuraianpembayaran, besar, ispembayaran)
values (100, 100, 100, 100, 100, 100, 200000, true),
       (100, 100, 100, 100, 100, 101, 50000, true),
       (100, 100, 100, 101, 100, 100, 210000, true),   -- another major: not Budi's
       (100, 100, 100, 100, 101, 102, 600000, true),
       (100, 100, 100, 100, 101, 103, 200000, true),
       (100, 100, 100, 100, 102, 104, 150000, true),
       (100, 100, 100, 100, 102, 105, 120000, true),
       (100, 100, 100, 100, 103, 106, 0, true),
       (100, 100, 100, 100, 100, 101, 999, false),     -- a bookkeeping row: no fee
       (100, 100, null, null, 104, 107, 0, false),
       (200, 100, 200, 200, 200, 200, 100000, true),
       (200, 100, 100, 100, 100, 100, 777777, true);   -- school B's stray row

-- Budi: July SPP 30,000 off and Komite 5,000 extra; August SPP discounted
-- beyond the fee; 100,000 off the building fund.
insert into tpotongan (kodeperiode, kodejenispembayaran, kodeuraianpembayaran, kodebulan, besar, tambahan)
values (100, 100, 100, 1, 30000, 0),
       (100, 100, 101, 1, 0, 5000),
       (100, 100, 100, 2, 250000, 0),
       (100, 101, 102, 0, 100000, 0);

-- N1 settled in cash, N2 still open (its channel says savings), N3 settled
-- from savings, N4 settled by transfer by the deleted user, NB1 school B's.
insert into tmtransaksi (kode, nota, kodeperiode, tgl, ke, kodeuser, kodesekolah,
                         kodethnpelajaran, kodemelalui, isprint)
values (100, 'N1', 100, '2026-07-15', 1, 100, 100, 100, 1, true),
       (101, 'N2', 100, '2026-08-10', 1, 100, 100, 100, 2, false),
       (102, 'N3', 100, '2026-08-20', 1, 100, 100, 100, 2, true),
       (103, 'N4', 101, '2026-07-20', 1, 101, 100, 100, 3, true),
       (200, 'NB1', 200, '2026-08-20', 1, 200, 200, 100, 1, true);

insert into tdtransaksi (kode, kodemtransaksi, kodejenispembayaran, kodeuraianpembayaran,
                         kodebulan, ket1, ket3, ket4, angsuranke, debet, ispembayaran, ismasuk)
values (100, 100, 100, 100, 1, 'SPP Bulan Juli', 'Pembayaran SPP Oleh Budi',
        'Pembayaran SPP Bulan Juli Oleh Budi', 1, 170000, true, true),
       (101, 100, 100, 101, 1, 'SPP Bulan Juli', 'Pembayaran SPP Oleh Budi',
        'Pembayaran Komite Bulan Juli Oleh Budi', 1, 55000, true, true),
       (102, 100, 101, 102, 0, 'Uang Gedung Angsuran ke 1', '', '', 1, 250000, true, true),
       (103, 100, 101, 103, 0, 'Uang Gedung Angsuran ke 1', '', '', 1, 100000, true, true),
       (104, 100, 102, 104, 0, 'Pembayaran Batik', '', '', 1, 150000, true, true),
       (105, 101, 100, 101, 2, 'SPP Bulan Agustus', '', '', 1, 20000, true, true),
       (106, 101, 102, 105, 0, 'Pembayaran Olahraga Angsuran ke 2', '', '', 2, 50000, true, true),
       (111, 101, 103, 106, 0, 'Infaq', '', '', 1, 10000, true, true),
       (107, 102, 100, 100, 3, 'SPP Bulan September', '', '', 1, 200000, true, true),
       (108, 102, 100, 101, 3, 'SPP Bulan September', '', '', 1, 50000, true, true),
       (109, 103, 101, 102, 0, 'Uang Gedung Angsuran ke 1', '', '', 1, 600000, true, true),
       (110, 103, 101, 103, 0, 'Uang Gedung Angsuran ke 1', '', '', 1, 200000, true, true),
       (200, 200, 200, 200, 1, 'SPP Bulan Juli', '', '', 1, 100000, true, true);

-- Hand-entered cash rows whose keys overlap the line keys above.
insert into tpembukuan (kode, kodesekolah, kodethnpelajaran, tgl, nota, kodeuser, ket3,
                        debet, kredit, ismasuk, ispembayaran, ke)
values (100, 100, 100, '2026-08-20', '6100', 100, 'Dana BOS', 1000000, 0, true, false, 1),
       (101, 100, 100, '2026-08-21', '6101', 100, 'ATK', 0, 200000, false, false, 1),
       (200, 200, 100, '2026-08-20', '6200', 200, 'Kas B', 5000, 0, true, false, 2);

-- A deposit of SPP by user 100, the treasurer's own cash in, and school B's
-- deposit.
insert into tbukubendahara (kodethnpelajaran, kodesekolah, tgl, ke, nota, kodeuser, ket,
                            debet, kredit, ismasuk, issetor, kodedari, kodeke)
values (100, 100, '2026-08-01', 1, 'bend7', 100, 'Setor', 150000, 0, true, true, 100, 104),
       (100, 100, '2026-08-01', 2, 'Bend9', 100, 'Kas', 999, 0, true, false, null, null),
       (100, 200, '2026-08-01', 3, 'bend7b', 100, 'Setor', 70000, 0, true, true, 100, 104);

-- Budi saves 400,000, takes out 50,000 and pays N3 (250,000) from savings.
insert into ttabungan (kodesiswa, tgl, ke, nota, ket, debet, kredit, isdebet, kodeuser)
values (100, '2026-07-01', 1, '1100010726', 'Debet', 300000, 0, true, 100),
       (100, '2026-08-01', 1, '1100010826', 'Debet', 100000, 0, true, 100),
       (100, '2026-08-05', 1, '2100050826', 'Jajan', 0, 50000, false, 100),
       (200, '2026-08-01', 1, '1200010826', 'Debet', 70000, 0, true, 200);

-- Every figure the views show, one row per view, row and column.
create temp table expected (view text, key text, col text, value text);
insert into expected values
    -- July: 250,000 less 25,000, paid in full; the month stays with 0 owed.
    ('qrtunggakanbulanan', 'p100 t100 b1', 'besar', '250000'),
    ('qrtunggakanbulanan', 'p100 t100 b1', 'potongan', '25000'),
    ('qrtunggakanbulanan', 'p100 t100 b1', 'totalbayar', '225000'),
    ('qrtunggakanbulanan', 'p100 t100 b1', 'dibayar', '225000'),
    ('qrtunggakanbulanan', 'p100 t100 b1', 'tunggakan', '0'),
    -- August: the SPP item cannot fall below 0; the open receipt counts.
    ('qrtunggakanbulanan', 'p100 t100 b2', 'potongan', '250000'),
    ('qrtunggakanbulanan', 'p100 t100 b2', 'totalbayar', '50000'),
    ('qrtunggakanbulanan', 'p100 t100 b2', 'dibayar', '20000'),
    ('qrtunggakanbulanan', 'p100 t100 b2', 'tunggakan', '30000'),
    ('qrtunggakanbulanan', 'p100 t100 b3', 'tunggakan', '0'),
    ('qrtunggakanbulanan', 'p100 t100 b12', 'tunggakan', '250000'),
    ('qrtunggakanbulanan', 'p101 t100 b1', 'skelas', 'X IPA 1'),
    ('qrtunggakanbulanan', 'school 100', 'rows', '24'),
    ('qrbulananinput', 'p100 t100 b1 u100', 'besar', '200000'),
    ('qrbulananinput', 'p100 t100 b1 u100', 'potongan', '30000'),
    ('qrbulananinput', 'p100 t100 b1 u100', 'totalbayar', '170000'),
    ('qrbulananinput', 'p100 t100 b1 u101', 'potongan', '-5000'),
    ('qrbulananinput', 'p100 t100 b1 u101', 'totalbayar', '55000'),
    ('qrbulananinput', 'p100 t100 b2 u100', 'totalbayar', '0'),
    ('qrangsuraninput', 'p100 t101 u102', 'totalbayar', '500000'),
    ('qrangsuraninput', 'p100 t101 u103', 'totalbayar', '200000'),
    ('qrtunggakanangsuran', 'p100 t101', 'besar', '800000'),
    ('qrtunggakanangsuran', 'p100 t101', 'potongan', '100000'),
    ('qrtunggakanangsuran', 'p100 t101', 'totalbayar', '700000'),
    ('qrtunggakanangsuran', 'p100 t101', 'dibayar', '350000'),
    ('qrtunggakanangsuran', 'p100 t101', 'tunggakan', '350000'),
    ('qrtunggakanangsuran', 'p101 t101', 'dibayar', '800000'),
    ('qrtunggakanangsuran', 'p101 t101', 'tunggakan', '0'),
    ('qrtunggakanperitem', 'p100 t102 u104', 'tunggakan', '0'),
    ('qrtunggakanperitem', 'p100 t102 u105', 'totalbayar', '120000'),
    ('qrtunggakanperitem', 'p100 t102 u105', 'dibayar', '50000'),
    ('qrtunggakanperitem', 'p100 t102 u105', 'tunggakan', '70000'),
    -- A gift above a voluntary item's suggested amount is no credit.
    ('qrtunggakanperitem', 'p100 t103 u106', 'dibayar', '10000'),
    ('qrtunggakanperitem', 'p100 t103 u106', 'tunggakan', '0'),
    ('qrrekapbulanan', 'p100 t100', 'juli', '225000'),
    ('qrrekapbulanan', 'p100 t100', 'agustus', '20000'),
    ('qrrekapbulanan', 'p100 t100', 'september', '250000'),
    ('qrrekapbulanan', 'p100 t100', 'oktober', '0'),
    ('qrrekapangsuran', 'p100 t101', 'angsuran1', '350000'),
    ('qrrekapangsuran', 'p100 t101', 'angsuran2', '0'),
    ('qrrekapangsuran', 'p100 t101', 'tunggakan', '350000'),
    ('qrrekapperitem', 'p100 t102 u104', 'angsuran1', '150000'),
    ('qrrekapperitem', 'p100 t102 u105', 'angsuran2', '50000'),
    -- Bills: installment and per-item arrears fall under July; voluntary
    -- types and paid months are not billed.
    ('qrtagihansiswa', 'p100 b1', 'ket', 'Uang Gedung, Seragam (Olahraga)'),
    ('qrtagihansiswa', 'p100 b1', 'tunggakan', '420000'),
    ('qrtagihansiswa', 'p100 b2', 'ket', 'SPP Bulan Agustus'),
    ('qrtagihansiswa', 'p100 b2', 'tunggakan', '30000'),
    ('qrtagihansiswa', 'p100 b4', 'tunggakan', '250000'),
    ('qrtagihansiswa', 'p100', 'rows', '11'),
    ('qrtagihansiswa', 'p101 b1', 'ket', 'SPP Bulan Juli, Seragam (Batik), Seragam (Olahraga)'),
    ('qrtagihansiswa', 'p101 b1', 'tunggakan', '520000'),
    ('qrtotaltransaksi', 'N1', 'total', '725000'),
    ('qrtotaltransaksi', 'N2', 'total', '80000'),
    ('qrlaporanpembayaran', 'school 100', 'rows', '12'),
    ('qrlaporanpembayaran', 'school 100', 'debet', '1855000'),
    -- Cash book: hand rows plus the lines of settled receipts only.
    ('qrpembukuan', 'school 100', 'rows', '11'),
    ('qrpembukuan', 'school 100', 'debet', '2775000'),
    ('qrpembukuan', 'school 100', 'kredit', '200000'),
    ('qrpembukuan', 'school 100', 'payment rows', '9'),
    ('qrpembukuan', 'N2', 'rows', '0'),
    ('qrpembukuan', 'line 101', 'ket3', 'Pembayaran Komite Bulan Juli Oleh Budi'),
    ('qrpembukuan', 'line 101', 'nota', 'N1'),
    ('qrpembukuan', 'hand 100', 'debet', '1000000'),
    ('qrsaldopembukuan', 'school 100', 'saldo', '2575000'),
    ('qrsaldoakansetor', 'u100 t100', 'saldo', '475000'),
    ('qrsaldoakansetor', 'u100 t101', 'saldo', '350000'),
    ('qrsaldoakansetor', 'u100 t102', 'saldo', '150000'),
    ('qrsaldoakansetor', 'u101 t101', 'saldo', '800000'),
    ('qrsaldoakansetor', 'school 100', 'rows', '4'),
    ('qrsaldosudahsetor', 'u100 d100', 'saldo', '150000'),
    ('qrsaldosudahsetor', 'school 100', 'rows', '1'),
    -- Savings: 400,000 - 50,000 - N3; the open N2 does not count.
    ('qrsaldotabungan', 's100', 'saldo', '100000'),
    ('qrsaldotabungan', 's101', 'saldo', '0'),
    ('qrrekapsaldo', 'p100', 'saldo', '100000'),
    ('qrrekapsaldo', 'p101', 'saldo', '0'),
    ('qrlaporantabungan', 's100', 'rows', '4'),
    ('qrlaporantabungan', 's100', 'debet - kredit', '100000'),
    ('qvtabungan', '2100050826', 'besar', '50000'),
    ('qruraianlook', 'school 100 t100', 'rows', '2'),
    ('qruraianlook', 'school 100 t104', 'rows', '1');

create temp view got (view, key, col, value) as
select 'qrtunggakanbulanan', format('p%s t%s b%s', kode, kodejenispembayaran, kodebulan), c.col, c.value
from qrtunggakanbulanan
cross join lateral (values ('besar', besar::numeric::text), ('potongan', potongan::numeric::text),
                           ('totalbayar', totalbayar::numeric::text), ('dibayar', dibayar::numeric::text),
                           ('tunggakan', tunggakan::numeric::text), ('skelas', skelas)) c (col, value)
where kodesekolah = 100 and kodethnpelajaran = 100
union all
select 'qrtunggakanbulanan', 'school 100', 'rows', count(*)::text
from qrtunggakanbulanan where kodesekolah = 100
union all
select 'qrbulananinput', format('p%s t%s b%s u%s', kode, kodejenispembayaran, kodebulan, kodeuraianpembayaran),
       c.col, c.value
from qrbulananinput
cross join lateral (values ('besar', besar::numeric::text), ('potongan', potongan::numeric::text),
                           ('totalbayar', totalbayar::numeric::text)) c (col, value)
where kode in (100, 101)
union all
select 'qrangsuraninput', format('p%s t%s u%s', kode, kodejenispembayaran, kodeuraianpembayaran),
       'totalbayar', totalbayar::numeric::text
from qrangsuraninput where kode in (100, 101)
union all
select 'qrtunggakanangsuran', format('p%s t%s', kode, kodejenispembayaran), c.col, c.value
from qrtunggakanangsuran
cross join lateral (values ('besar', besar::numeric::text), ('potongan', potongan::numeric::text),
                           ('totalbayar', totalbayar::numeric::text), ('dibayar', dibayar::numeric::text),
                           ('tunggakan', tunggakan::numeric::text)) c (col, value)
where kodesekolah = 100
union all
select 'qrtunggakanperitem', format('p%s t%s u%s', kode, kodejenispembayaran, kodeuraianpembayaran),
       c.col, c.value
from qrtunggakanperitem
cross join lateral (values ('totalbayar', totalbayar::numeric::text), ('dibayar', dibayar::numeric::text),
                           ('tunggakan', tunggakan::numeric::text)) c (col, value)
where kodesekolah = 100
union all
select 'qrrekapbulanan', format('p%s t%s', kode, kodejenispembayaran), c.col, c.value
from qrrekapbulanan
cross join lateral (values ('juli', juli::numeric::text), ('agustus', agustus::numeric::text),
                           ('september', september::numeric::text),
                           ('oktober', oktober::numeric::text)) c (col, value)
where kodesekolah = 100
union all
select 'qrrekapangsuran', format('p%s t%s', kode, kodejenispembayaran), c.col, c.value
from qrrekapangsuran
cross join lateral (values ('angsuran1', angsuran1::numeric::text), ('angsuran2', angsuran2::numeric::text),
                           ('tunggakan', tunggakan::numeric::text)) c (col, value)
where kodesekolah = 100
union all
select 'qrrekapperitem', format('p%s t%s u%s', kode, kodejenispembayaran, kodeuraianpembayaran),
       c.col, c.value
from qrrekapperitem
cross join lateral (values ('angsuran1', angsuran1::numeric::text),
                           ('angsuran2', angsuran2::numeric::text)) c (col, value)
where kodesekolah = 100
union all
select 'qrtagihansiswa', format('p%s b%s', kode, kodebulan), c.col, c.value
from qrtagihansiswa
cross join lateral (values ('ket', ket), ('tunggakan', tunggakan::numeric::text)) c (col, value)
where kodesekolah = 100 and kodethnpelajaran = 100
union all
select 'qrtagihansiswa', format('p%s', kode), 'rows', count(*)::text
from qrtagihansiswa where kodesekolah = 100 group by kode
union all
select 'qrtotaltransaksi', nota, 'total', total::numeric::text
from qrtotaltransaksi
union all
select 'qrlaporanpembayaran', 'school 100', c.col, c.value
from (select count(*) as n, sum(debet) as debet from qrlaporanpembayaran where kodesekolah = 100) s
cross join lateral (values ('rows', n::text), ('debet', debet::numeric::text)) c (col, value)
union all
select 'qrpembukuan', 'school 100', c.col, c.value
from (select count(*) as n, sum(debet) as debet, sum(kredit) as kredit,
             count(*) filter (where ispembayaran) as bayar
      from qrpembukuan where kodesekolah = 100 and tgl between '2026-07-01' and '2026-08-31') s
cross join lateral (values ('rows', n::text), ('debet', debet::numeric::text),
                           ('kredit', kredit::numeric::text), ('payment rows', bayar::text)) c (col, value)
union all
select 'qrpembukuan', 'N2', 'rows', count(*)::text from qrpembukuan where nota = 'N2'
union all
select 'qrpembukuan', format('line %s', -kode), c.col, c.value
from qrpembukuan
cross join lateral (values ('ket3', ket3), ('nota', nota)) c (col, value)
where ispembayaran and kode < 0
union all
select 'qrpembukuan', format('hand %s', kode), 'debet', debet::numeric::text
from qrpembukuan where not ispembayaran
union all
select 'qrsaldopembukuan', format('school %s', kodesekolah), 'saldo', saldo::numeric::text
from qrsaldopembukuan where kodethnpelajaran = 100
union all
select 'qrsaldoakansetor', format('u%s t%s', kodeuser, kodejenispembayaran), 'saldo', saldo::numeric::text
from qrsaldoakansetor where kodesekolah = 100 and kodethnpelajaran = 100
union all
select 'qrsaldoakansetor', 'school 100', 'rows', count(*)::text
from qrsaldoakansetor where kodesekolah = 100
union all
select 'qrsaldosudahsetor', format('u%s d%s', kodeuser, kodedari), 'saldo', saldo::numeric::text
from qrsaldosudahsetor where kodesekolah = 100 and kodethnpelajaran = 100
union all
select 'qrsaldosudahsetor', 'school 100', 'rows', count(*)::text
from qrsaldosudahsetor where kodesekolah = 100
union all
select 'qrsaldotabungan', format('s%s', kodesiswa), 'saldo', saldo::numeric::text
from qrsaldotabungan where kodesiswa in (100, 101)
union all
select 'qrrekapsaldo', format('p%s', kode), 'saldo', saldo::numeric::text
from qrrekapsaldo where kodesekolah = 100 and kodethnpelajaran = 100 and kodeskelas = 100
union all
select 'qrlaporantabungan', format('s%s', kodesiswa), c.col, c.value
from (select kodesiswa, count(*) as n, sum(debet - kredit) as saldo
      from qrlaporantabungan where kodesekolah = 100 group by kodesiswa) s
cross join lateral (values ('rows', n::text), ('debet - kredit', saldo::numeric::text)) c (col, value)
union all
select 'qvtabungan', nota, 'besar', besar::numeric::text from qvtabungan
union all
select 'qruraianlook', format('school %s t%s', kodesekolah, kodejenispembayaran), 'rows', count(*)::text
from qruraianlook where kodesekolah = 100 and kodethnpelajaran = 100
group by kodesekolah, kodejenispembayaran;

do $$
declare
    wrong text;
begin
    select string_agg(format('%s [%s] %s: expected %s, got %s', e.view, e.key, e.col, e.value,
                             coalesce(g.value, 'no row')), E'\n' order by e.view, e.key, e.col)
    into wrong
    from expected e
    left join got g on g.view = e.view and g.key = e.key and g.col = e.col
    where g.value is distinct from e.value
      and not case when e.value ~ '^-?[0-9.]+$' and g.value ~ '^-?[0-9.]+$'
                   then e.value::numeric = g.value::numeric
                   else false end;
    if wrong is not null then
        raise exception E'views show wrong figures:\n%', wrong;
    end if;
end
$$;

-- The payment split relies on every dues row being exactly the sum of its
-- item rows, whatever the discounts.
do $$
declare
    wrong text;
begin
    select string_agg(format('p%s t%s b%s: dues %s/%s/%s, items %s/%s/%s', t.kode,
                             t.kodejenispembayaran, t.kodebulan, t.besar, t.potongan, t.totalbayar,
                             i.besar, i.potongan, i.totalbayar), E'\n')
    into wrong
    from qrtunggakanbulanan t
    left join lateral (
        select coalesce(sum(besar::numeric), 0) as besar, coalesce(sum(potongan::numeric), 0) as potongan,
               coalesce(sum(totalbayar::numeric), 0) as totalbayar
        from qrbulananinput
        where kode = t.kode and kodejenispembayaran = t.kodejenispembayaran and kodebulan = t.kodebulan
    ) i on true
    where (t.besar::numeric, t.potongan::numeric, t.totalbayar::numeric)
          is distinct from (i.besar, i.potongan, i.totalbayar);
    if wrong is not null then
        raise exception E'monthly dues differ from their items:\n%', wrong;
    end if;

    select string_agg(format('p%s t%s: dues %s/%s/%s, items %s/%s/%s', t.kode,
                             t.kodejenispembayaran, t.besar, t.potongan, t.totalbayar,
                             i.besar, i.potongan, i.totalbayar), E'\n')
    into wrong
    from qrtunggakanangsuran t
    left join lateral (
        select coalesce(sum(besar::numeric), 0) as besar, coalesce(sum(potongan::numeric), 0) as potongan,
               coalesce(sum(totalbayar::numeric), 0) as totalbayar
        from qrangsuraninput
        where kode = t.kode and kodejenispembayaran = t.kodejenispembayaran
    ) i on true
    where (t.besar::numeric, t.potongan::numeric, t.totalbayar::numeric)
          is distinct from (i.besar, i.potongan, i.totalbayar);
    if wrong is not null then
        raise exception E'installment dues differ from their items:\n%', wrong;
    end if;
end
$$;

-- Nothing of school B reaches school A's rows, and a cash-book payment row
-- never takes a hand-entered row's key.
do $$
declare
    leaks text;
begin
    select string_agg(v, ', ') into leaks
    from (
        select 'qrtunggakanbulanan' as v from qrtunggakanbulanan
        where kodesekolah = 100 and (kode = 200 or kodejenispembayaran = 200)
        union all
        select 'qrbulananinput' from qrbulananinput where kode in (100, 101) and kodejenispembayaran = 200
        union all
        select 'qrrekapbulanan' from qrrekapbulanan
        where kodesekolah = 100 and (kode = 200 or kodejenispembayaran = 200)
        union all
        select 'qrtagihansiswa' from qrtagihansiswa where kodesekolah = 100 and kode = 200
        union all
        select 'qrpembukuan' from qrpembukuan where kodesekolah = 100 and nota in ('NB1', '6200')
        union all
        select 'qrsaldoakansetor' from qrsaldoakansetor where kodesekolah = 100 and kodeuser = 200
        union all
        select 'qrlaporantabungan' from qrlaporantabungan where kodesekolah = 100 and kodesiswa = 200
        union all
        select 'qrpembukuan keys' from qrpembukuan q join tpembukuan b on b.kode = q.kode
        where q.ispembayaran
    ) l;
    if leaks is not null then
        raise exception 'rows of another school or key clashes in: %', leaks;
    end if;
end
$$;
