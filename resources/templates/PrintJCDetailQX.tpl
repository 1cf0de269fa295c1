report "Job Cost Detail" type=PrintJCDetailQX order="GLT:JobID, GLT:SubsidiaryCode, GLT:TransDate, GLT:RecordID" copies=1 paper=letter orientation=portrait margins=500,500,500,500 font="Arial",8,0 {
  header height=760 {
    field use=CompanyName picture=@s50 at=0,0,5000,240 font="Arial",11,1
    string "Job Cost Detail" at=0,260,3000,200 font="Arial",9,1
    string "Page <#> of <##>" at=5500,260,2000,200 align=right
    string "Date" at=200,520,800,180 font="Arial",8,1
    string "Journal" at=1050,520,600,180 font="Arial",8,1
    string "Description" at=1700,520,3000,180 font="Arial",8,1
    string "Quantity" at=4750,520,900,180 font="Arial",8,1 align=right
    string "Unit" at=5750,520,500,180 font="Arial",8,1
    string "Amount" at=6300,520,1200,180 font="Arial",8,1 align=right
    line at=0,720,7500,0
  }
  break on=GLT:JobID {
    header height=300 {
      field use=GLT:JobID picture=@s10 at=0,60,1000,200 font="Arial",9,1
      field use=JCH:JobName picture=@s50 at=1050,60,4000,200 font="Arial",9,1
    }
    footer height=320 {
      string "Job total" at=4750,40,1450,180
      total "GLT:Amount" function=sum reset=group picture=@n-15.2 at=6300,40,1200,180 align=right
    }
  }
  break on=GLT:SubsidiaryCode {
    header height=220 {
      field use=GLT:CostCode picture=@s10 at=200,20,800,180 font="Arial",8,1
      field use=GLT:CostType picture=@s1 at=1050,20,400,180 font="Arial",8,1
      field use=JCC:Description picture=@s40 at=1700,20,3000,180 font="Arial",8,1
    }
    footer height=240 {
      string "Cost code total" at=4750,20,1450,180
      total "GLT:Amount" function=sum reset=group picture=@n-15.2 at=6300,20,1200,180 align=right
    }
  }
  detail height=200 {
    field use=GLT:TransDate picture=@d1 at=200,0,800,180
    field use=GLT:JournalID picture=@s3 at=1050,0,600,180
    field use=GLT:Description picture=@s60 at=1700,0,3000,180
    field use=GLT:SubsidiaryQuantity picture=@n-12.2 at=4750,0,900,180 align=right
    field use=GLT:SubsidiaryUnit picture=@s10 at=5750,0,500,180
    field use=GLT:Amount picture=@n-15.2 at=6300,0,1200,180 align=right
  }
  footer report height=300 {
    line at=0,20,7500,0
    string "All jobs" at=4750,60,1450,180 font="Arial",8,1
    total "GLT:Amount" function=sum reset=report picture=@n-15.2 at=6300,60,1200,180 align=right font="Arial",8,1
  }
}
