report "Subcontract Change Order" type=PrintSubChangeOrderQX filter="JCCOD:CODID = PrintChangeOrder" copies=1 paper=letter orientation=portrait margins=500,500,500,500 font="Arial",9,0 {
  header height=1100 {
    field use=CompanyName picture=@s50 at=0,0,4500,260 font="Arial",12,1
    field use=SYS:Address1 picture=@s40 at=0,280,4500,200
    expression "CLIP(SYS:City) & ', ' & SYS:State & '  ' & SYS:Zip" at=0,480,4500,200
    string "SUBCONTRACT CHANGE ORDER" at=3800,0,3700,300 font="Arial",14,1 align=right
    line at=0,960,7500,0
  }
  detail height=3600 {
    string "Change Order No." at=0,60,1700,200 font="Arial",9,1
    field use=JCCOH:ChangeOrderID picture=@s10 at=1800,60,1500,200
    string "Date" at=4600,60,900,200 font="Arial",9,1
    field use=JCCOH:OriginationDate picture=@d1 at=5600,60,1900,200
    string "Job" at=0,300,1700,200 font="Arial",9,1
    expression "CLIP(JCH:JobID) & ' - ' & JCH:JobName" at=1800,300,5700,200
    string "Subcontractor" at=0,540,1700,200 font="Arial",9,1
    field use=APV:VendorName picture=@s50 at=1800,540,4500,200
    string "Cost Code" at=0,780,1700,200 font="Arial",9,1
    expression "CLIP(JCCOD:CostCode) & ' ' & JCC:Description" at=1800,780,5700,200
    string "Description of Work" at=0,1020,1700,200 font="Arial",9,1
    text "=JCCOD:Specs" at=1800,1020,5700,600 resize
    string "Amount of this change order" at=1800,1800,3800,200
    field use=JCCOD:BudgetRevisionAmt picture=@n-14.2 at=5800,1800,1700,200 align=right
    string "Subcontract amount including this change order" at=1800,2040,3800,200
    field use=CurrentBudget picture=@n-16.2 at=5800,2040,1700,200 align=right
    string "Accepted by subcontractor" at=0,2900,2300,200
    line at=2400,3080,2800,0
    string "Date" at=5300,2900,600,200
    line at=5900,3080,1600,0
  }
}
