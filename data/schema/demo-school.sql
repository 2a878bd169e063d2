-- Demo school "SMA Harapan Bangsa" (idproduct DEMO): two academic years,
-- nine classes, 300 students, fees of every kind, discounts, receipts
-- settled and open, school cash, the treasurer's book with deposits, and
-- savings, so that every window has something to show on 17 December 2026.
--
-- Keys are left to the server and rows are found again by their natural
-- values, so the script runs on the schema in any state; a second run finds
-- the school and changes nothing. No user is created: start-up creates the
-- school's default administrator. The rows that name an operator take the
-- school's first user, or, while it has none, the key that the next user
-- (that administrator) will receive.

do $demo$
declare
    v_yay   bigint;
    v_sek   bigint;
    v_y1    bigint;  -- 2025/2026
    v_y2    bigint;  -- 2026/2027, the current year
    v_usr   bigint;
    v_spp   bigint;
    v_gedung bigint;
    v_ujian bigint;
    v_seragam bigint;
    v_infaq bigint;
    v_bos   bigint;
    v_sumb  bigint;
    v_ops   bigint;
    v_kasbend bigint;
    v_ke    bigint;
    rec     record;
begin
    if exists (select 1 from tmsekolah where idproduct = 'DEMO') then
        raise notice 'demo school already present';
        return;
    end if;

    insert into tmyayasan (yayasan, alamat_yayasan, telp_yayasan, email_yayasan, website_yayasan)
    values ('Yayasan Pendidikan Harapan Bangsa', 'Jl. Pendidikan No. 17, Sukamaju, Bandung',
            '(022) 7301200', 'yayasan@harapanbangsa.or.id', 'www.harapanbangsa.or.id')
    returning kode into v_yay;

    insert into tmsekolah (kodeyayasan, nis, sekolah, alamat, telp, email, website, nip,
                           kepsekolah, kota, bendahara, idproduct, sesion)
    values (v_yay, '301020412345', 'SMA Harapan Bangsa',
            'Jl. Pendidikan No. 17, Kel. Sukamaju, Kec. Cibeunying, Bandung 40121',
            '(022) 7301234', 'info@sma-harapanbangsa.sch.id', 'www.sma-harapanbangsa.sch.id',
            '197003121995121001', 'Drs. H. Ahmad Fauzi, M.Pd.', 'Bandung',
            'Siti Rahmawati, S.E.', 'DEMO', 'demo')
    returning kode into v_sek;

    -- Academic years are shared by all schools: reuse them when present.
    select min(kode) into v_y1 from tmthnpelajaran where thnpelajaran = '2025/2026';
    if v_y1 is null then
        insert into tmthnpelajaran (thnpelajaran) values ('2025/2026') returning kode into v_y1;
    end if;
    select min(kode) into v_y2 from tmthnpelajaran where thnpelajaran = '2026/2027';
    if v_y2 is null then
        insert into tmthnpelajaran (thnpelajaran) values ('2026/2027') returning kode into v_y2;
    end if;

    select min(kode) into v_usr from tuser where kodesekolah = v_sek;
    if v_usr is null then
        select coalesce(last_value + increment_by, start_value) into v_usr
        from pg_sequences
        where schemaname = 'public' and sequencename = 'tuser_kode_seq';
    end if;

    -- Levels, majors, rooms and the nine classes.
    insert into tmkelas (kodesekolah, kelas) values (v_sek, 'X'), (v_sek, 'XI'), (v_sek, 'XII');
    insert into tmjurusan (kodesekolah, jurusan) values (v_sek, 'IPA'), (v_sek, 'IPS');
    insert into tmruang (kodesekolah, ruang) values (v_sek, '1'), (v_sek, '2');

    insert into tskelas (kodesekolah, kodekelas, kodejurusan, koderuang)
    select v_sek, l.kode, j.kode, r.kode
    from tmkelas l, tmjurusan j, tmruang r
    where l.kodesekolah = v_sek and j.kodesekolah = v_sek and r.kodesekolah = v_sek
      and (j.jurusan, r.ruang) in (('IPA', '1'), ('IPA', '2'), ('IPS', '1'))
    order by l.kode, j.kode, r.kode;

    create temp table demo_kelas on commit drop as
    select c.kode, case l.kelas when 'X' then 1 when 'XI' then 2 else 3 end as tingkat,
           case j.jurusan || ' ' || r.ruang when 'IPA 1' then 1 when 'IPA 2' then 2 else 0 end as urut,
           j.jurusan
    from tskelas c
    join tmkelas l on l.kode = c.kodekelas
    join tmjurusan j on j.kode = c.kodejurusan
    join tmruang r on r.kode = c.koderuang
    where c.kodesekolah = v_sek;

    -- 300 students, 100 per level; class by the remainder of their number.
    create temp table demo_siswa on commit drop as
    with nama as (
        select array['Ahmad','Budi','Rizki','Dimas','Fajar','Andi','Bayu','Hendra','Irfan',
                     'Yusuf','Arif','Eko','Fikri','Gilang','Hafiz','Ilham','Lukman','Rafi',
                     'Naufal','Bagas','Reza','Taufik','Wahyu','Galih'] as lp,
               array['Siti','Dewi','Putri','Ayu','Rina','Nur','Indah','Fitri','Maya','Anisa',
                     'Aulia','Citra','Dinda','Nabila','Salsabila','Tiara','Wulan','Zahra',
                     'Amelia','Rahma','Intan','Kartika','Novi','Yuni'] as pr,
               array['Pratama','Saputra','Wijaya','Hidayat','Nugroho','Santoso','Kurniawan',
                     'Setiawan','Permana','Ramadhan','Maulana','Firmansyah','Hakim',
                     'Gunawan','Syahputra','Nugraha'] as bl,
               array['Rahayu','Handayani','Puspita','Safitri','Anggraini','Wahyuni',
                     'Kusumawati','Utami','Permatasari','Maharani','Oktaviani','Susanti',
                     'Lestari','Fauziah'] as bp,
               array['Bandung','Cimahi','Garut','Sumedang','Tasikmalaya','Jakarta','Bogor',
                     'Cianjur','Subang','Purwakarta'] as kota,
               array['Merdeka','Sukajadi','Cihampelas','Dago','Pasteur','Setiabudi',
                     'Cikutra','Antapani','Buahbatu','Kiaracondong','Ciumbuleuit','Gegerkalong'] as jalan
    )
    select i,
           (i - 1) / 100 + 1 as tingkat,
           (i - 1) % 100 + 1 as nomor,
           ((i - 1) % 100 + 1) % 3 as urut,
           case when i % 2 = 1
                then lp[1 + (i / 2 * 7) % array_length(lp, 1)] || ' '
                     || bl[1 + (i / 2 * 5 + i / 48) % array_length(bl, 1)]
                else pr[1 + (i / 2 * 7) % array_length(pr, 1)] || ' '
                     || bp[1 + (i / 2 * 5 + i / 48) % array_length(bp, 1)]
           end as nama,
           case when i % 2 = 1 then 1 else 2 end as jeniskel,
           kota[1 + (i * 3) % array_length(kota, 1)] as tmp_lhr,
           make_date(2011 - ((i - 1) / 100 + 1), 1, 1) + (i * 37) % 365 as tgl_lhr,
           'Jl. ' || jalan[1 + i % array_length(jalan, 1)] || ' No. ' || (i * 13 % 120 + 1)
               || ', Bandung' as alamat,
           'Bapak ' || lp[1 + (i * 11) % array_length(lp, 1)] || ' '
               || bl[1 + (i * 5) % array_length(bl, 1)] as wali
    from nama, generate_series(1, 300) as i;

    insert into tsiswa (kodesekolah, barcode, nisn, noinduk, nama, tmp_lhr, tgl_lhr, alamat,
                        wali, nohp_wali, kodejeniskel, iswa)
    select v_sek,
           (10000000 + d.i)::text,
           '00' || extract(year from d.tgl_lhr)::int || lpad(d.i::text, 4, '0'),
           case d.tingkat when 1 then '2627' when 2 then '2526' else '2425' end
               || lpad(d.nomor::text, 3, '0'),
           d.nama, d.tmp_lhr, d.tgl_lhr, d.alamat, d.wali,
           '0812' || lpad((31000000 + d.i * 1237)::text, 8, '0'),
           d.jeniskel,
           d.i % 4 <> 3
    from demo_siswa d
    order by d.i;

    alter table demo_siswa add column kodesiswa bigint;
    update demo_siswa d set kodesiswa = s.kode
    from tsiswa s
    where s.kodesekolah = v_sek and s.barcode = (10000000 + d.i)::text;

    -- This year's placements; student 150 has moved away (inactive).
    insert into tperiode (kodesekolah, kodethnpelajaran, kodesiswa, kodeskelas, isaktif)
    select v_sek, v_y2, d.kodesiswa, k.kode, d.i <> 150
    from demo_siswa d
    join demo_kelas k on k.tingkat = d.tingkat and k.urut = d.urut
    order by d.i;

    -- Last year's placements of the students now in XI and XII, already
    -- carried into this year.
    insert into tperiode (kodesekolah, kodethnpelajaran, kodesiswa, kodeskelas, isaktif, ispost)
    select v_sek, v_y1, d.kodesiswa, k.kode, true, true
    from demo_siswa d
    join demo_kelas k on k.tingkat = d.tingkat - 1 and k.urut = d.urut
    where d.tingkat > 1
    order by d.i;

    create temp table demo_periode on commit drop as
    select p.kode, p.kodethnpelajaran as thn, d.i, d.tingkat, d.kodesiswa, d.nama,
           case when length(p.kode::text) >= 4 then p.kode::text
                else lpad(p.kode::text, 4, '0') end as kode4
    from tperiode p
    join demo_siswa d on d.kodesiswa = p.kodesiswa
    where p.kodesekolah = v_sek;

    -- Payment types and items.
    insert into tmjenispembayaran (kodesekolah, jenispembayaran, isbulanan) values (v_sek, 'SPP', true)
    returning kode into v_spp;
    insert into tmjenispembayaran (kodesekolah, jenispembayaran, isangsuran) values (v_sek, 'Uang Gedung', true)
    returning kode into v_gedung;
    insert into tmjenispembayaran (kodesekolah, jenispembayaran, isangsuran) values (v_sek, 'Biaya Ujian', true)
    returning kode into v_ujian;
    insert into tmjenispembayaran (kodesekolah, jenispembayaran, isperitem) values (v_sek, 'Seragam dan Buku', true)
    returning kode into v_seragam;
    insert into tmjenispembayaran (kodesekolah, jenispembayaran, issukarela) values (v_sek, 'Infaq', true)
    returning kode into v_infaq;

    insert into tmuraianpembayaran (kodesekolah, uraianpembayaran)
    values (v_sek, 'SPP'), (v_sek, 'Uang Komite'), (v_sek, 'Praktikum'),
           (v_sek, 'Dana Pembangunan'), (v_sek, 'Sarana Prasarana'),
           (v_sek, 'Ujian Sekolah'), (v_sek, 'Try Out'),
           (v_sek, 'Seragam Batik'), (v_sek, 'Seragam Olahraga'), (v_sek, 'Buku Paket'),
           (v_sek, 'Kartu Pelajar'), (v_sek, 'Infaq Jumat'), (v_sek, 'Donasi Bencana');

    -- Fees per year, level and major: (year, type, item, level or 0 for all,
    -- major or '' for both, amount).
    insert into tspembayaran (kodesekolah, kodekelas, kodejurusan, kodethnpelajaran,
                              kodejenispembayaran, kodeuraianpembayaran, besar)
    select v_sek, l.kode, j.kode, f.thn, f.jenis, u.kode, f.besar
    from (values
        (v_y2, v_spp, 'SPP', 1, '', 250000), (v_y2, v_spp, 'SPP', 2, '', 260000),
        (v_y2, v_spp, 'SPP', 3, '', 275000), (v_y2, v_spp, 'Uang Komite', 0, '', 50000),
        (v_y2, v_spp, 'Praktikum', 0, 'IPA', 25000),
        (v_y1, v_spp, 'SPP', 1, '', 240000), (v_y1, v_spp, 'SPP', 2, '', 250000),
        (v_y1, v_spp, 'SPP', 3, '', 265000), (v_y1, v_spp, 'Uang Komite', 0, '', 45000),
        (v_y1, v_spp, 'Praktikum', 0, 'IPA', 20000),
        (v_y2, v_gedung, 'Dana Pembangunan', 1, '', 1500000),
        (v_y2, v_gedung, 'Sarana Prasarana', 1, '', 500000),
        (v_y2, v_gedung, 'Sarana Prasarana', 2, '', 300000),
        (v_y2, v_gedung, 'Sarana Prasarana', 3, '', 300000),
        (v_y2, v_ujian, 'Ujian Sekolah', 3, '', 500000),
        (v_y2, v_ujian, 'Try Out', 3, '', 250000),
        (v_y2, v_seragam, 'Seragam Batik', 0, '', 175000),
        (v_y2, v_seragam, 'Seragam Olahraga', 0, '', 150000),
        (v_y2, v_seragam, 'Buku Paket', 0, '', 400000),
        (v_y2, v_seragam, 'Kartu Pelajar', 1, '', 25000),
        (v_y2, v_infaq, 'Infaq Jumat', 0, '', 0),
        (v_y2, v_infaq, 'Donasi Bencana', 0, '', 0)
    ) as f (thn, jenis, uraian, tingkat, jurusan, besar)
    join tmuraianpembayaran u on u.kodesekolah = v_sek and u.uraianpembayaran = f.uraian
    join tmkelas l on l.kodesekolah = v_sek
                  and (f.tingkat = 0 or l.kelas = (array['X', 'XI', 'XII'])[f.tingkat])
    join tmjurusan j on j.kodesekolah = v_sek and (f.jurusan = '' or j.jurusan = f.jurusan)
    order by f.thn, f.jenis, u.kode, l.kode, j.kode;

    -- Bookkeeping types, items and their settings for both years.
    insert into tmjenispembayaran (kodesekolah, jenispembayaran, ispembayaran)
    values (v_sek, 'Dana BOS', false) returning kode into v_bos;
    insert into tmjenispembayaran (kodesekolah, jenispembayaran, ispembayaran)
    values (v_sek, 'Sumbangan', false) returning kode into v_sumb;
    insert into tmjenispembayaran (kodesekolah, jenispembayaran, ispembayaran)
    values (v_sek, 'Operasional', false) returning kode into v_ops;
    insert into tmjenispembayaran (kodesekolah, jenispembayaran, ispembayaran)
    values (v_sek, 'Kas Bendahara', false) returning kode into v_kasbend;

    insert into tmuraianpembayaran (kodesekolah, uraianpembayaran, ispembayaran)
    values (v_sek, 'BOS Reguler', false), (v_sek, 'Sumbangan Alumni', false),
           (v_sek, 'Sumbangan Komite', false), (v_sek, 'Listrik dan Air', false),
           (v_sek, 'Alat Tulis Kantor', false), (v_sek, 'Honor Kegiatan', false),
           (v_sek, 'Setoran Unit', false);

    insert into tspembayaran (kodesekolah, kodethnpelajaran, kodejenispembayaran,
                              kodeuraianpembayaran, ispembayaran)
    select v_sek, y.thn, b.jenis, u.kode, false
    from (values (v_y1), (v_y2)) as y (thn)
    cross join (values (v_bos, 'BOS Reguler'), (v_sumb, 'Sumbangan Alumni'),
                       (v_sumb, 'Sumbangan Komite'), (v_ops, 'Listrik dan Air'),
                       (v_ops, 'Alat Tulis Kantor'), (v_ops, 'Honor Kegiatan'),
                       (v_kasbend, 'Setoran Unit')) as b (jenis, uraian)
    join tmuraianpembayaran u on u.kodesekolah = v_sek and u.uraianpembayaran = b.uraian
    order by y.thn, b.jenis, u.kode;

    -- Discounts this year: staff children pay 100,000 less SPP every month,
    -- a few new students get 500,000 off the building fund, and a few pay a
    -- committee surcharge.
    insert into tpotongan (kodeperiode, kodejenispembayaran, kodeuraianpembayaran, kodebulan, besar, tambahan)
    select p.kode, v_spp, u.kode, b.kode, 100000, 0
    from demo_periode p
    cross join tmbulan b
    join tmuraianpembayaran u on u.kodesekolah = v_sek and u.uraianpembayaran = 'SPP'
    where p.thn = v_y2 and p.i % 15 = 0
    order by p.kode, b.kode;

    insert into tpotongan (kodeperiode, kodejenispembayaran, kodeuraianpembayaran, kodebulan, besar, tambahan)
    select p.kode, v_gedung, u.kode, 0, 500000, 0
    from demo_periode p
    join tmuraianpembayaran u on u.kodesekolah = v_sek and u.uraianpembayaran = 'Dana Pembangunan'
    where p.thn = v_y2 and p.tingkat = 1 and p.i % 37 = 0;

    insert into tpotongan (kodeperiode, kodejenispembayaran, kodeuraianpembayaran, kodebulan, besar, tambahan)
    select p.kode, v_spp, u.kode, b.kode, 0, 10000
    from demo_periode p
    cross join tmbulan b
    join tmuraianpembayaran u on u.kodesekolah = v_sek and u.uraianpembayaran = 'Uang Komite'
    where p.thn = v_y2 and p.i % 50 = 3
    order by p.kode, b.kode;

    -- Receipts: one per month of SPP paid, at most one per student and day.
    -- This year most students have paid July to some month; of the December
    -- receipts taken today, half are not settled yet. Last year was paid in full
    -- except by every tenth student.
    create temp table demo_nota on commit drop as
    select p.kode as periode, p.thn, p.i, p.kode4, p.nama, m.bulan,
           case when p.thn = v_y2 and m.bulan = 6 and p.i % 7 = 0 then date '2026-12-17'
                else ((case when p.thn = v_y2 then date '2026-07-01' else date '2025-07-01' end)
                      + (m.bulan - 1) * interval '1 month')::date + p.i % 15
           end as tgl,
           1 as ke
    from demo_periode p
    cross join lateral generate_series(1,
        case when p.thn = v_y1 then case when p.i % 10 = 0 then 10 else 12 end
             else case p.i % 10 when 0 then 0 when 1 then 3 when 2 then 4 when 9 then 4
                                when 3 then 5 when 4 then 5 else 6 end
        end) as m (bulan);

    alter table demo_nota add column isprint boolean, add column melalui bigint,
        add column norefbank varchar(50), add column nota varchar(75), add column kode bigint;
    update demo_nota set
        isprint = tgl < date '2026-12-17' or i % 2 = 0,
        melalui = case when tgl = date '2026-12-17' then 1
                       when thn = v_y2 and bulan = 6 and i % 33 = 0 then 2
                       when i % 9 = 0 then 3
                       else 1 end,
        nota = v_sek::text || to_char(tgl, 'DDMMYY') || thn::text || kode4 || ke::text;
    update demo_nota set norefbank = 'TRX' || to_char(tgl, 'YYMMDD') || lpad(i::text, 5, '0')
    where melalui = 3;

    insert into tmtransaksi (nota, kodeperiode, tgl, ke, kodeuser, kodesekolah, kodethnpelajaran,
                             kodemelalui, norefbank, isprint)
    select n.nota, n.periode, n.tgl, n.ke, v_usr, v_sek, n.thn, n.melalui, n.norefbank, n.isprint
    from demo_nota n
    order by n.tgl, n.periode;

    update demo_nota n set kode = h.kode
    from tmtransaksi h
    where h.kodesekolah = v_sek and h.nota = n.nota;
    analyze demo_nota;

    -- SPP lines: one per item of the month, as the monthly dialog writes them
    -- for a payment of the whole month.
    insert into tdtransaksi (kodemtransaksi, kodejenispembayaran, kodeuraianpembayaran, kodebulan,
                             ket1, ket2, ket3, ket4, ket5, angsuranke, debet, kredit,
                             ispembayaran, ismasuk, idtransaksi)
    select n.kode, v_spp, i.kodeuraianpembayaran, n.bulan,
           'SPP Bulan ' || b.bulan,
           'Pembayaran ' || i.uraianpembayaran || ' Bulan ' || b.bulan,
           'Pembayaran SPP Oleh ' || n.nama,
           'Pembayaran ' || i.uraianpembayaran || ' Bulan ' || b.bulan || ' Oleh ' || n.nama,
           'Pembayaran SPP Bulan ' || b.bulan || ' Oleh ' || n.nama,
           1, i.totalbayar, 0, true, true,
           to_char(n.tgl, 'DDMMYY') || n.thn || n.kode4 || n.ke || '1'
    from demo_nota n
    cross join lateral (
        select * from qrbulananinput q
        where q.kode = n.periode and q.kodejenispembayaran = v_spp and q.kodebulan = n.bulan
    ) i
    join tmbulan b on b.kode = n.bulan
    order by n.kode, i.kodeuraianpembayaran;

    -- Building fund on the July receipt: in full, or half now and half on
    -- the October receipt (split over the items like the installment dialog).
    insert into tdtransaksi (kodemtransaksi, kodejenispembayaran, kodeuraianpembayaran, kodebulan,
                             ket1, ket2, ket3, ket4, ket5, angsuranke, debet, kredit,
                             ispembayaran, ismasuk, idtransaksi)
    select n.kode, v_gedung, a.kodeuraianpembayaran, 0,
           'Uang Gedung Angsuran ke ' || x.ke,
           'Pembayaran ' || a.uraianpembayaran || ' Angsuran ke ' || x.ke,
           'Pembayaran Uang Gedung Oleh ' || n.nama,
           'Pembayaran ' || a.uraianpembayaran || ' Angsuran ke ' || x.ke || ' Oleh ' || n.nama,
           'Pembayaran Uang Gedung Angsuran ke ' || x.ke || ' Oleh ' || n.nama,
           x.ke, a.totalbayar * x.bagian, 0, true, true,
           to_char(n.tgl, 'DDMMYY') || n.thn || n.kode4 || n.ke || x.ke
    from demo_nota n
    join lateral (
        select 1 as ke, case when n.i % 4 = 1 then 1.0 else 0.5 end as bagian
        where n.bulan = 1 and n.i % 4 in (0, 1)
        union all
        select 2, 0.5 where n.bulan = 4 and n.i % 4 = 0
    ) x on true
    cross join lateral (
        select * from qrangsuraninput q
        where q.kode = n.periode and q.kodejenispembayaran = v_gedung
    ) a
    where n.thn = v_y2
    order by n.kode, a.kodeuraianpembayaran;

    -- Uniforms and books on the July receipt: batik uniform and books in
    -- full, part of the sports uniform.
    insert into tdtransaksi (kodemtransaksi, kodejenispembayaran, kodeuraianpembayaran, kodebulan,
                             ket1, ket2, ket3, ket4, ket5, angsuranke, debet, kredit,
                             ispembayaran, ismasuk, idtransaksi)
    select n.kode, v_seragam, t.kodeuraianpembayaran, 0,
           'Pembayaran ' || t.uraianpembayaran || x.angsuran,
           'Pembayaran ' || t.uraianpembayaran || x.angsuran,
           'Pembayaran Seragam dan Buku Oleh ' || n.nama,
           'Pembayaran ' || t.uraianpembayaran || x.angsuran || ' Oleh ' || n.nama,
           'Pembayaran Seragam dan Buku' || x.angsuran || ' Oleh ' || n.nama,
           x.ke, x.besar, 0, true, true,
           to_char(n.tgl, 'DDMMYY') || n.thn || n.kode4 || n.ke || x.ke
    from demo_nota n
    cross join lateral (
        select * from qrtunggakanperitem q
        where q.kode = n.periode and q.kodejenispembayaran = v_seragam
    ) t
    cross join lateral (
        select v.ke, v.besar,
               case when v.besar = t.totalbayar then '' else ' Angsuran ke ' || v.ke end as angsuran
        from (values
            (case t.uraianpembayaran when 'Seragam Batik' then 1 when 'Buku Paket' then 2
                                     when 'Seragam Olahraga' then 3 end,
             case when t.uraianpembayaran = 'Seragam Olahraga' then 75000::double precision
                  else t.totalbayar end)
        ) as v (ke, besar)
    ) x
    where n.thn = v_y2 and n.bulan = 1 and n.i % 5 in (0, 1, 2)
      and (t.uraianpembayaran in ('Seragam Batik', 'Buku Paket')
           or (t.uraianpembayaran = 'Seragam Olahraga' and n.i % 5 = 0))
    order by n.kode, x.ke;

    -- Friday alms on some August receipts.
    insert into tdtransaksi (kodemtransaksi, kodejenispembayaran, kodeuraianpembayaran, kodebulan,
                             ket1, ket2, ket3, ket4, ket5, angsuranke, debet, kredit,
                             ispembayaran, ismasuk, idtransaksi)
    select n.kode, v_infaq, u.kode, 0,
           'Infaq', 'Pembayaran Infaq Jumat', 'Pembayaran Infaq Oleh ' || n.nama,
           'Pembayaran Infaq Jumat Oleh ' || n.nama, 'Pembayaran Infaq Oleh ' || n.nama,
           1, 10000 + (n.i % 3) * 5000, 0, true, true,
           to_char(n.tgl, 'DDMMYY') || n.thn || n.kode4 || n.ke || '1'
    from demo_nota n
    join tmuraianpembayaran u on u.kodesekolah = v_sek and u.uraianpembayaran = 'Infaq Jumat'
    where n.thn = v_y2 and n.bulan = 2 and n.i % 6 = 0
    order by n.kode;

    -- Cash receipts were paid exactly.
    update tmtransaksi h set dibayar = t.total, kembali = 0
    from (select d.kodemtransaksi, sum(d.debet) as total
          from tdtransaksi d join demo_nota n on n.kode = d.kodemtransaksi
          group by d.kodemtransaksi) t
    where t.kodemtransaksi = h.kode and h.isprint and h.kodemelalui = 1;

    -- Savings: every third student saves 100,000 on the 5th of each month,
    -- some took money out in October, a few saved again today.
    insert into ttabungan (kodesiswa, tgl, ke, nota, ket, debet, isdebet, kodeuser)
    select p.kodesiswa, t.tgl, 1,
           '1' || p.kodesiswa || to_char(t.tgl, 'DDMMYY') || '1', 'Debet', t.besar, true, v_usr
    from demo_periode p
    cross join lateral (
        select (date '2026-07-05' + m * interval '1 month')::date as tgl, 100000 as besar
        from generate_series(0, 5) as m
        union all
        select date '2026-12-17', 25000 where p.i % 30 = 0
    ) t
    where p.thn = v_y2 and p.i % 3 = 0
    order by t.tgl, p.kodesiswa;

    insert into ttabungan (kodesiswa, tgl, ke, nota, ket, kredit, isdebet, kodeuser)
    select p.kodesiswa, date '2026-10-20', 1,
           '2' || p.kodesiswa || '201026' || '1', 'Keperluan sekolah', 50000, false, v_usr
    from demo_periode p
    where p.thn = v_y2 and p.i % 12 = 0
    order by p.kodesiswa;

    -- School cash book entries, numbered per date over all schools.
    for rec in
        select * from (values
            (date '2026-07-10', false, 'Pembayaran listrik dan air bulan Juni', 2350000, null::bigint, null::text),
            (date '2026-08-03', false, 'Pembelian alat tulis kantor', 1200000, null, null),
            (date '2026-08-10', false, 'Pembayaran listrik dan air bulan Juli', 2410000, null, null),
            (date '2026-08-15', true, 'Penerimaan Dana BOS Tahap 1', 125000000, v_bos, 'BOS Reguler'),
            (date '2026-09-10', false, 'Pembayaran listrik dan air bulan Agustus', 2380000, null, null),
            (date '2026-09-30', false, 'Honor pembina ekstrakurikuler', 3000000, null, null),
            (date '2026-10-10', false, 'Pembayaran listrik dan air bulan September', 2295000, null, null),
            (date '2026-11-10', true, 'Sumbangan alumni angkatan 2016', 5000000, v_sumb, 'Sumbangan Alumni'),
            (date '2026-11-10', false, 'Pembayaran listrik dan air bulan Oktober', 2340000, null, null),
            (date '2026-12-10', false, 'Pembayaran listrik dan air bulan November', 2420000, null, null),
            (date '2026-12-17', true, 'Sumbangan komite untuk kegiatan akhir semester', 2500000, v_sumb, 'Sumbangan Komite'),
            (date '2026-12-17', false, 'Konsumsi rapat guru akhir semester', 450000, null, null)
        ) as e (tgl, masuk, ket, besar, jenis, uraian)
    loop
        select coalesce(max(ke), 0) + 1 into v_ke from tpembukuan where tgl = rec.tgl;
        insert into tpembukuan (kodesekolah, kodethnpelajaran, tgl, nota, kodeuser, ket3, debet, kredit,
                                ismasuk, ispembayaran, ke, kodejenispembayaran, kodeuraianpembayaran)
        values (v_sek, v_y2, rec.tgl,
                '6' || v_sek || v_y2 || to_char(rec.tgl, 'DDMMYY')
                    || case when v_ke >= 1000 then v_ke::text else lpad(v_ke::text, 4, '0') end,
                v_usr, rec.ket,
                case when rec.masuk then rec.besar else 0 end,
                case when rec.masuk then 0 else rec.besar end,
                rec.masuk, false, v_ke, rec.jenis,
                (select u.kode from tmuraianpembayaran u
                 where u.kodesekolah = v_sek and u.uraianpembayaran = rec.uraian));
    end loop;

    -- The treasurer's own entries.
    for rec in
        select * from (values
            (date '2026-07-01', true, 'Saldo awal kas bendahara', 10000000),
            (date '2026-09-15', false, 'Pembayaran gaji guru honorer bulan September', 8500000),
            (date '2026-10-15', false, 'Pembayaran gaji guru honorer bulan Oktober', 8500000),
            (date '2026-11-16', false, 'Pembayaran gaji guru honorer bulan November', 8500000),
            (date '2026-12-17', false, 'Pembelian perlengkapan UKS', 750000)
        ) as e (tgl, masuk, ket, besar)
    loop
        select coalesce(max(ke), 0) + 1 into v_ke from tbukubendahara where tgl = rec.tgl;
        insert into tbukubendahara (kodethnpelajaran, kodesekolah, tgl, ke, nota, kodeuser, ket,
                                    debet, kredit, ismasuk, issetor)
        values (v_y2, v_sek, rec.tgl, v_ke,
                case when rec.masuk then 'Bend9' else 'Bend8' end || v_sek || v_y2
                    || to_char(rec.tgl, 'DDMMYY')
                    || case when v_ke >= 1000 then v_ke::text else lpad(v_ke::text, 4, '0') end,
                v_usr, rec.ket,
                case when rec.masuk then rec.besar else 0 end,
                case when rec.masuk then 0 else rec.besar end,
                rec.masuk, false);
    end loop;

    -- Deposits to the treasurer: on the first of each month, nine tenths of
    -- the SPP settled in the month before (rounded down to 100,000), and once
    -- half of the building fund collected by October.
    for rec in
        select (date_trunc('month', h.tgl) + interval '1 month')::date as tgl, v_spp as dari,
               floor(sum(d.debet) * 0.9 / 100000) * 100000 as besar
        from tmtransaksi h
        join tdtransaksi d on d.kodemtransaksi = h.kode
        where h.kodesekolah = v_sek and h.kodethnpelajaran = v_y2 and h.isprint
          and d.kodejenispembayaran = v_spp and h.tgl < date '2026-12-01'
        group by 1
        union all
        select date '2026-10-01', v_gedung, floor(sum(d.debet) * 0.5 / 100000) * 100000
        from tmtransaksi h
        join tdtransaksi d on d.kodemtransaksi = h.kode
        where h.kodesekolah = v_sek and h.kodethnpelajaran = v_y2 and h.isprint
          and d.kodejenispembayaran = v_gedung and h.tgl < date '2026-10-01'
        order by 1, 2
    loop
        select coalesce(max(ke), 0) + 1 into v_ke from tbukubendahara where tgl = rec.tgl;
        insert into tbukubendahara (kodethnpelajaran, kodesekolah, tgl, ke, nota, kodeuser, ket,
                                    debet, kredit, ismasuk, issetor, kodedari, kodeke)
        values (v_y2, v_sek, rec.tgl, v_ke,
                'bend7' || v_usr || v_sek || v_y2 || to_char(rec.tgl, 'DDMMYY')
                    || case when v_ke >= 1000 then v_ke::text else lpad(v_ke::text, 4, '0') end,
                v_usr, 'Setor Bendahara Tanggal ' || to_char(rec.tgl, 'DD/MM/YYYY'),
                rec.besar, 0, true, true, rec.dari, v_kasbend);
    end loop;
end
$demo$;
